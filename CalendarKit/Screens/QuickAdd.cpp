/*
 * Takes homework from one text field in two ways. parsed() reads the text as a note and
 * understood() decides: a note with a typed date, a known class or several items shows preview
 * lines and is added as read, while other text is added with the class and due day from the
 * pickers. The preview and add() use the same two methods, so what is shown is what Return adds.
 * Typing, store changes and a new day all pass through refreshPreview(), which ends in
 * sayPreview() for screen readers. m_touchedDue keeps suggestions from replacing a due day the
 * student picked.
 */
#include "CalendarKit/Screens/QuickAdd.h"

#include "CalendarKit/Engine/ClockTicks.h"
#include "CalendarKit/Engine/Format.h"
#include "CalendarKit/Store/CalendarStore.h"
#include "Platform/Text.h"
#include "ThemeKit/Access/Accessibility.h"
#include "ThemeKit/ActionButton.h"
#include "ThemeKit/DatePicker.h"
#include "ThemeKit/HVN.h"
#include "ThemeKit/Label.h"
#include "ThemeKit/SymbolView.h"
#include "ThemeKit/TextStyle.h"
#include "ThemeKit/WheelGuard.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QLocale>
#include <QSet>
#include <QSignalBlocker>
#include <QTextBoundaryFinder>
#include <QVBoxLayout>
#include <algorithm>

namespace CalendarKit {

using namespace ThemeKit;

namespace {
// Counts characters as a reader sees them, so an emoji made of several code units is one. The
// finder starts at 0 and gives one boundary per character, then -1: "abc" gives 1, 2, 3, and empty
// text gives 0.
qsizetype characterCount(const QString &text) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    while (finder.toNextBoundary() != -1)
        ++count;
    return count;
}

// Items compared by what the preview shows (each reading makes fresh ids).
bool sameReading(const QList<NoteItem> &a, const QList<NoteItem> &b) {
    // Given both ends of both lists, std::equal also returns false when their lengths differ.
    return std::equal(a.cbegin(), a.cend(), b.cbegin(), b.cend(), [](const NoteItem &x, const NoteItem &y) {
        return x.title == y.title && x.className == y.className && x.due == y.due && x.kind == y.kind &&
               x.dateWasTyped == y.dateWasTyped;
    });
}

QString previewText(const NoteItem &item, const Day &today) {
    QString text = item.title;
    if (!item.className.isEmpty()) text += QStringLiteral(" · ") + item.className;
    return text + QStringLiteral(" · ") + Format::dueLabel(item.due, today);
}
} // namespace

QuickAdd::QuickAdd(CalendarStore &store, QWidget *parent)
    : QWidget(parent)
    , m_store(store)
    , m_due(Day::today().adding(1)) {
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(8);

    m_field = new QLineEdit(this);
    m_field->setPlaceholderText(QStringLiteral("Add homework, like “bio worksheet due fri”"));
    m_field->setClearButtonEnabled(false);
    m_field->setAccessibleName(QStringLiteral("Homework"));
    connect(m_field, &QLineEdit::textChanged, this, &QuickAdd::textEdited);
    connect(m_field, &QLineEdit::returnPressed, this, &QuickAdd::add);
    col->addWidget(m_field);

    m_preview = new QWidget(this);
    auto *preview = new QVBoxLayout(m_preview);
    preview->setContentsMargins(0, 0, 0, 0);
    preview->setSpacing(3);
    auto *lines = new QWidget(m_preview);
    m_previewLines = new QVBoxLayout(lines);
    m_previewLines->setContentsMargins(0, 0, 0, 0);
    m_previewLines->setSpacing(3);
    preview->addWidget(lines);
    m_hint = new Label(QString(), textFont(TextStyle::caption2), HVN::muted(), m_preview);
    preview->addWidget(m_hint);
    col->addWidget(m_preview);

    m_manual = new QWidget(this);
    auto *manual = new QHBoxLayout(m_manual);
    manual->setContentsMargins(0, 0, 0, 0);
    m_classPicker = new QComboBox(m_manual);
    m_classPicker->setAccessibleName(QStringLiteral("Class"));
    m_classPicker->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_classPicker->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    connect(m_classPicker, &QComboBox::currentIndexChanged, this, [this](int index) {
        // The index is -1 when the picker shows no entry; the chosen class is then kept.
        if (index < 0) return;
        m_cls = m_classPicker->itemData(index).toString();
        if (!m_touchedDue) setDue(m_store.suggestedDue(m_cls));
    });
    manual->addWidget(m_classPicker);
    m_duePicker = new DatePicker(m_manual);
    m_duePicker->setAccessibleName(QStringLiteral("Due"));
    m_duePicker->setDisplayFormat(QLocale().dateFormat(QLocale::ShortFormat));
    // setDue() blocks this signal, so a date that arrives here was not a suggestion and counts as
    // the student's choice.
    connect(m_duePicker, &QDateEdit::dateChanged, this, [this](QDate date) {
        m_due = Day(date);
        m_touchedDue = true;
    });
    manual->addWidget(m_duePicker);
    m_add = new ActionButton(QStringLiteral("Add"), ActionButton::Kind::standard, m_manual);
    connect(m_add, &QAbstractButton::clicked, this, &QuickAdd::add);
    manual->addWidget(m_add);
    manual->addStretch(1);
    col->addWidget(m_manual);

    connect(&store, &CalendarStore::dataChanged, this, &QuickAdd::storeChanged);
    connect(&store, &CalendarStore::engineChanged, this, &QuickAdd::storeChanged);
    connect(&ClockTicks::shared(), &ClockTicks::dayChanged, this, &QuickAdd::dayChanged);
    // The first fill: the picker gets its entries, the date its start value, and textEdited() is
    // called by hand because the empty field has sent no signal. That call hides the preview,
    // shows the pickers and disables Add.
    refreshPicker();
    setDue(m_due);
    textEdited();
    // It sits in scrolling pages and the tray's drop-down alike.
    WheelGuard::guard(this);
}

// Merges the names of the student's classes with all classes of the set-up, trimmed, without
// blanks or repeats. The comparison is case-sensitive, so "Bio" and "bio" both stay, and capitals
// sort before small letters. Without a set-up the list is empty.
QStringList QuickAdd::classNames() const {
    const auto &setup = m_store.data().setup;
    if (!setup) return {};
    QStringList raw;
    for (const MyClass &c : setup->myClasses)
        raw += c.allNames();
    raw += setup->allClasses();
    QStringList names;
    QSet<QString> seen;
    for (const QString &name : std::as_const(raw)) {
        const QString trimmed = Platform::Text::trimBlanks(name);
        if (trimmed.isEmpty() || seen.contains(trimmed)) continue;
        seen.insert(trimmed);
        names.append(trimmed);
    }
    std::sort(names.begin(), names.end());
    return names;
}

QList<NoteItem> QuickAdd::parsed() const {
    const QString text = Platform::Text::trimBlanks(m_field->text());
    // Fewer than three characters are not read as a note, and outer blanks do not count: "ab " is
    // two and gives no items.
    if (characterCount(text) < 3) return {};
    CalendarStore *store = &m_store;
    return QuickNote::parse(text, classNames(), Day::today(),
                            [store](const QString &name) { return store->suggestedDue(name); });
}

// An empty list is not understood, nor is a single item with neither a typed date nor a class;
// both leave the pickers in charge.
bool QuickAdd::understood(const QList<NoteItem> &items) {
    if (items.size() > 1) return true;
    return std::any_of(items.cbegin(), items.cend(),
                       [](const NoteItem &i) { return i.dateWasTyped || !i.className.isEmpty(); });
}

QString QuickAdd::title() const {
    return m_field->text();
}

void QuickAdd::add() {
    // Reads the field afresh into a local list, which stays as it is even if the store's signals
    // refresh the preview during the loop below.
    const QList<NoteItem> items = parsed();
    const qsizetype before = m_store.data().homework.size();
    if (understood(items)) {
        for (const NoteItem &item : items)
            m_store.addHomework(item.title, item.className, item.due, item.kind);
    } else {
        m_store.addHomework(m_field->text(), m_cls, m_due);
    }
    // The list changes where the keyboard isn't: what was added is said, once.
    const QList<Homework> &all = m_store.data().homework;
    // The growth of the list tells how many items really went in, so nothing is announced if the
    // store added none.
    const qsizetype added = all.size() - before;
    if (added == 1) {
        // Relies on the store putting a new item at the end of the list.
        const Homework &hw = all.last();
        ThemeKit::Accessibility::announce(
            this, hw.className.isEmpty() ? QStringLiteral("Added %1.").arg(hw.title)
                                         : QStringLiteral("Added %1 for %2.").arg(hw.title, hw.className));
    } else if (added > 1) {
        ThemeKit::Accessibility::announce(this, QStringLiteral("Added %1 homework items.").arg(added));
    }
    // Clearing runs textEdited(), which brings back the pickers and forgets the due days last
    // said, so the next note's are announced even if they are the same. The chosen class stays for
    // the next item, and the due day goes back to its suggestion.
    m_field->clear();
    m_touchedDue = false;
    setDue(m_store.suggestedDue(m_cls));
}

// Sets the due day without marking it as picked: unblocked, the picker's dateChanged would set
// m_touchedDue and stop all later suggestions. For a day without a calendar date m_due still
// changes, while the picker keeps its old date.
void QuickAdd::setDue(const Day &day) {
    m_due = day;
    const QSignalBlocker block(m_duePicker);
    if (const auto date = day.calendarDate()) m_duePicker->setDate(*date);
}

void QuickAdd::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    // Shown again (the pop-up's tab visited and left): a day the student chose stays.
    if (!m_touchedDue) setDue(m_store.suggestedDue(m_cls));
}

void QuickAdd::textEdited() {
    refreshPreview();
    // One character is enough here, although parsed() wants three: "PE" can be added by way of the
    // pickers.
    m_add->setEnabled(!Platform::Text::trimBlanks(m_field->text()).isEmpty());
}

// The kept preview items must be dropped before the refresh. A due day can be the same date as
// yesterday while its label changes, and sameReading() compares dates, not labels, so the old
// lines would stay.
void QuickAdd::dayChanged() {
    // The suggested day is counted from today; a day the student picked stays.
    if (!m_touchedDue) setDue(m_store.suggestedDue(m_cls));
    // "fri" and "Due tomorrow" read anew from the new today.
    m_previewItems.clear();
    refreshPreview();
}

void QuickAdd::storeChanged() {
    refreshPicker();
    refreshPreview();
}

void QuickAdd::refreshPicker() {
    const QStringList names = classNames();
    // The count includes the "No class" entry. It makes the first call fill the picker even when
    // there are no names, as an empty picker has 0 entries, not 1.
    if (names == m_pickerNames && m_classPicker->count() == names.size() + 1) return;
    m_pickerNames = names;
    // Without the block, clearing and refilling would select the first entry, and the handler
    // would overwrite m_cls with no class before it is looked up again below.
    const QSignalBlocker block(m_classPicker);
    m_classPicker->clear();
    m_classPicker->addItem(QStringLiteral("No class"), QString());
    for (const QString &name : names)
        m_classPicker->addItem(name, name);
    // A class that is no longer offered stays chosen, as typed; the picker then shows none.
    m_classPicker->setCurrentIndex(m_classPicker->findData(m_cls));
}

void QuickAdd::refreshPreview() {
    const QList<NoteItem> items = parsed();
    const bool preview = understood(items);
    if (!preview) {
        // Forgetting the items makes the next understood note build its lines anew.
        m_previewItems.clear();
    } else if (!sameReading(items, m_previewItems)) {
        m_previewItems = items;
        while (QLayoutItem *item = m_previewLines->takeAt(0)) {
            if (QWidget *w = item->widget()) {
                // deleteLater() leaves the old line among the children until the event loop runs;
                // hiding it makes previewTexts() pass over it until then.
                w->hide();
                w->deleteLater();
            }
            // takeAt() hands the layout item over to the caller, and deleting it does not delete
            // its widget.
            delete item;
        }
        const Day today = Day::today();
        for (const NoteItem &item : items) {
            auto *line = new QWidget(m_previewLines->parentWidget());
            auto *row = new QHBoxLayout(line);
            row->setContentsMargins(0, 0, 0, 0);
            row->setSpacing(5);
            row->addWidget(new SymbolView(icon(item.kind), 10, HVN::highlight(), line));
            auto *text =
                new Label(previewText(item, today), textFont(TextStyle::caption), HVN::muted(), line);
            text->setElideMode(Qt::ElideRight);
            row->addWidget(text, 1);
            m_previewLines->addWidget(line);
            // A new child counts as hidden until it is shown, and sayPreview() reads the lines at
            // the end of this same call.
            line->show();
        }
        // One item gives "Press Return to add it." and three give "Press Return to add all 3."
        m_hint->setText(
            QStringLiteral("Press Return to add ") +
            (items.size() == 1 ? QStringLiteral("it") : QStringLiteral("all %1").arg(items.size())) +
            QLatin1Char('.'));
    }
    m_preview->setVisible(preview);
    m_manual->setVisible(!preview);
    // Must follow the two visibility changes, because sayPreview() asks showsPreview() which way
    // the field stands.
    sayPreview();
}

void QuickAdd::sayPreview() {
    // The line under the field is the field's description; its due dates are said as the typing
    // changes them (not the title at every key).
    const bool preview = showsPreview();
    const QString description =
        preview ? (previewTexts() << m_hint->fullText()).join(QLatin1Char('\n')) : QString();
    if (m_field->accessibleDescription() != description) m_field->setAccessibleDescription(description);
    QStringList due;
    if (preview) {
        const Day today = Day::today();
        // Two items due on the same day give one label, so the day is said once.
        for (const NoteItem &item : std::as_const(m_previewItems))
            if (const QString label = Format::dueLabel(item.due, today); !due.contains(label)) due << label;
    }
    // A line that goes for a key or two as the note is typed and comes back the same is not said again;
    // a new note is.
    if (due.isEmpty() && !m_field->text().isEmpty()) return;
    if (due == m_dueSaid) return;
    // Recorded even when the field lacks the focus, so a change made then is neither spoken nor
    // caught up on later.
    m_dueSaid = due;
    if (!due.isEmpty() && m_field->hasFocus())
        ThemeKit::Accessibility::announce(m_field, due.join(QStringLiteral(". ")));
}

bool QuickAdd::showsPreview() const {
    // Asks whether the preview would show if this widget did, so the answer also holds while the
    // whole page is hidden.
    return m_preview->isVisibleTo(this);
}

QStringList QuickAdd::previewTexts() const {
    QStringList out;
    if (!showsPreview()) return out;
    // Children come in the order they were made, which is the order of the items.
    for (const QWidget *line :
         m_previewLines->parentWidget()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (line->isHidden()) continue;
        if (const auto *text = line->findChild<Label *>()) out.append(text->fullText());
    }
    return out;
}

QString QuickAdd::hint() const {
    // The label keeps its last text while the preview is hidden, so that text is not handed out
    // then.
    return showsPreview() ? m_hint->fullText() : QString();
}

} // namespace CalendarKit
