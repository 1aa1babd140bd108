/*
 * Connects each editing control to a pair of get and set functions. Each typed method hooks the
 * control's change signal to the setter, then hands custom() a show function that copies the
 * getter's value back. custom() runs it at once and files it, and refresh() runs the filed ones
 * again. Since a show first compares and then writes under a signal blocker, a refresh never
 * writes back through the setter.
 */
#include "CalendarKit/Setup/SetupBinder.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTimeEdit>
#include <algorithm>

namespace CalendarKit {

SetupBinder::SetupBinder(QObject *parent)
    : QObject(parent) {}

// The show function may hold a bare pointer to its control, as those below do. The QPointer kept
// beside it tells refresh() when that pointer has died.
void SetupBinder::custom(QObject *control, std::function<void()> show) {
    show();
    m_entries.push_back({QPointer<QObject>(control), std::move(show)});
}

void SetupBinder::refresh() {
    std::erase_if(m_entries, [](const Entry &e) { return e.control.isNull(); });
    // A show may build or drop controls of its own; walk a copy.
    const std::vector<Entry> entries = m_entries;
    // The pointer is tested again for each entry because an earlier show in this same walk may
    // have deleted a later control.
    for (const Entry &e : entries)
        if (e.control) e.show();
}

void SetupBinder::field(QLineEdit *edit, Binding<QString> binding) {
    // textEdited fires for the user's edits only, never for the setText below.
    connect(edit, &QLineEdit::textEdited, this, [set = binding.set](const QString &text) { set(text); });
    // setText would send the cursor to the end, so a focused field gets its old position back, cut
    // to the new length: cursor 8 with a new value of 5 characters lands at 5.
    custom(edit, [edit, get = binding.get] {
        const QString value = get();
        if (edit->text() == value) return;
        const QSignalBlocker block(edit);
        const int cursor = edit->cursorPosition();
        edit->setText(value);
        if (edit->hasFocus()) edit->setCursorPosition(std::min<int>(cursor, value.size()));
    });
}

void SetupBinder::date(QDateEdit *edit, Binding<QDateTime> binding) {
    // dateChanged also fires for setDate, so the blocker below is what stops a refresh from
    // writing. The picked date is stored at local noon, well away from clock changes around
    // midnight.
    connect(edit, &QDateEdit::dateChanged, this, [set = binding.set](QDate date) {
        if (date.isValid()) set(QDateTime(date, QTime(12, 0)));
    });
    custom(edit, [edit, get = binding.get] {
        const QDate value = get().date();
        if (edit->date() == value || !value.isValid()) return;
        const QSignalBlocker block(edit);
        edit->setDate(value);
    });
}

void SetupBinder::time(QTimeEdit *edit, Binding<QTime> binding) {
    connect(edit, &QTimeEdit::timeChanged, this, [set = binding.set](QTime time) { set(time); });
    custom(edit, [edit, get = binding.get] {
        const QTime value = get();
        if (edit->time() == value) return;
        const QSignalBlocker block(edit);
        edit->setTime(value);
    });
}

void SetupBinder::check(QAbstractButton *box, Binding<bool> binding) {
    // clicked reports the user's clicks and not setChecked; the blocker in the show also keeps
    // toggled quiet.
    connect(box, &QAbstractButton::clicked, this, [set = binding.set](bool checked) { set(checked); });
    custom(box, [box, get = binding.get] {
        const bool value = get();
        if (box->isChecked() == value) return;
        const QSignalBlocker block(box);
        box->setChecked(value);
    });
}

void SetupBinder::choice(QComboBox *box, Binding<int> binding) {
    connect(box, &QComboBox::activated, this, [box, set = binding.set](int index) {
        if (index >= 0) set(box->itemData(index).toInt());
    });
    // findData gives -1 for a value that no item carries, and setCurrentIndex(-1) then clears the
    // selection.
    custom(box, [box, get = binding.get] {
        const int index = box->findData(get());
        if (box->currentIndex() == index) return;
        const QSignalBlocker block(box);
        box->setCurrentIndex(index);
    });
}

} // namespace CalendarKit
