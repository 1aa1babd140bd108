/*
 * Edits one class slot in a single line: a name, a second name and a box that says whether the
 * slot is split in two. The binder carries each edit to the slot binding, while refresh() brings
 * the values back and also sets what depends on the split: the first field's placeholder, the
 * names given to the controls and whether the second field shows.
 */
#include "CalendarKit/Setup/SlotFields.h"

#include "CalendarKit/Setup/SetupBinder.h"
#include "CalendarKit/Setup/TimePicker.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLineEdit>

namespace CalendarKit {

namespace {
QLineEdit *nameField(QWidget *parent) {
    auto *field = new QLineEdit(parent);
    field->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    field->setMinimumWidth(140);
    return field;
}
} // namespace

SlotFields::SlotFields(Binding<ClassSlot> slot, QWidget *parent)
    : QWidget(parent)
    , m_slot(std::move(slot))
    , m_binder(new SetupBinder(this)) {
    auto *line = new QHBoxLayout(this);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(10);
    m_first = nameField(this);
    m_second = nameField(this);
    m_second->setPlaceholderText(QStringLiteral("Second mini (Y)"));
    m_minis = new QCheckBox(QStringLiteral("Minis"), this);
    m_minis->setToolTip(QStringLiteral("Two half-block classes"));
    line->addWidget(m_first, 1);
    line->addWidget(m_second, 1);
    line->addWidget(m_minis);

    // The functions below hold their own copy of the binding rather than this widget.
    const Binding<ClassSlot> b = m_slot;
    // Each part writes the whole slot as it is stored now with that one part changed.
    m_binder->field(m_first, Binding<QString>{[b] { return b.get().name; },
                                              [b](const QString &text) {
                                                  // Read afresh on each keystroke: a slot captured
                                                  // once here would put old values back over edits
                                                  // made since in the other two controls.
                                                  ClassSlot s = b.get();
                                                  s.name = text;
                                                  b.set(s);
                                              }});
    m_binder->field(m_second, Binding<QString>{[b] { return b.get().secondMini; },
                                               [b](const QString &text) {
                                                   ClassSlot s = b.get();
                                                   s.secondMini = text;
                                                   b.set(s);
                                               }});
    m_binder->check(m_minis, Binding<bool>{[b] { return b.get().minis; },
                                           [b](const bool &on) {
                                               // Only the flag changes, so a second name already
                                               // typed stays in the slot and shows again if the box
                                               // is ticked later.
                                               ClassSlot s = b.get();
                                               s.minis = on;
                                               b.set(s);
                                           }});
    // The binder has already shown the values; this call adds the placeholder, the names and the
    // second field's visibility.
    refresh();
}

// Ticking the box only writes the slot. The second field appears or goes at the next call of this
// method, so the owner has to call it after a change.
void SlotFields::refresh() {
    const bool minis = m_slot.get().minis;
    const QString first = minis ? QStringLiteral("First mini (X)") : QStringLiteral("Class name");
    if (m_first->placeholderText() != first) m_first->setPlaceholderText(first);
    // Named after the placeholder is settled, because the same words go into the name.
    TimePicker::name(m_first, spoken(first));
    TimePicker::name(m_second, spoken(m_second->placeholderText()));
    TimePicker::name(m_minis, spoken(m_minis->text()));
    m_second->setVisible(minis);
    m_binder->refresh();
}

// The row is part of all three control names, so they are made again at once.
void SlotFields::setRowName(const QString &row) {
    m_row = row;
    refresh();
}

// With the row "Period 3", "Class name" becomes "Class name, Period 3"; without a row the words
// stand alone, with no trailing comma.
QString SlotFields::spoken(const QString &what) const {
    return m_row.isEmpty() ? what : what + QStringLiteral(", ") + m_row;
}

} // namespace CalendarKit
