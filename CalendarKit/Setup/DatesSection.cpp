/*
 * Lists the days off, short days and special days in date order, and adds or removes them. add
 * walks the range between the two date pickers and sets the kind of each weekday in the store,
 * while a row's remove button turns its day back into a school day. Neither touches the rows:
 * refresh, run on the store's dataChanged, gathers the entries again and rebuilds the rows when
 * they differ from those shown.
 */
#include "CalendarKit/Setup/DatesSection.h"

#include "CalendarKit/Setup/FormSection.h"
#include "CalendarKit/Store/CalendarStore.h"
#include "ThemeKit/ActionButton.h"
#include "ThemeKit/HVN.h"
#include "ThemeKit/Label.h"
#include "ThemeKit/SymbolButton.h"
#include "ThemeKit/SymbolView.h"
#include "ThemeKit/SystemColor.h"
#include "ThemeKit/TextStyle.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QPointer>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace CalendarKit {

using namespace ThemeKit;

namespace {
QDateEdit *datePicker(QWidget *parent) {
    auto *picker = new QDateEdit(parent);
    picker->setCalendarPopup(true);
    picker->setDisplayFormat(QLocale().dateFormat(QLocale::ShortFormat));
    picker->setDateRange(QDate(100, 1, 1), QDate(9999, 12, 31));
    // Set before the constructor connects dateChanged, so this starting date does not count as the
    // student choosing To.
    picker->setDate(Day::today().date().date());
    return picker;
}

QString symbolFor(DayKind kind) {
    switch (kind) {
    case DayKind::off:
        return QStringLiteral("xmark.circle");
    case DayKind::shortDay:
        return QStringLiteral("clock.badge");
    // Covers special days. A plain school day would land here too, but entries never lists one.
    default:
        return QStringLiteral("star.circle");
    }
}

const HVNColor &tintFor(DayKind kind) {
    switch (kind) {
    case DayKind::off:
        return SystemColor::red();
    case DayKind::shortDay:
        return SystemColor::blue();
    default:
        return SystemColor::orange();
    }
}
} // namespace

DatesSection::DatesSection(CalendarStore &store, QWidget *parent)
    : QWidget(parent)
    , m_store(store) {
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    m_section = new FormSection(QStringLiteral("Days off, short days, and special days"), this);
    m_section->setFooter(
        QStringLiteral("A range like Dec 22 – Jan 1 adds every weekday in between. You can also "
                       "click any day on the Calendar to change it."));
    col->addWidget(m_section);

    auto *addRow = new QHBoxLayout;
    m_kind = new QComboBox;
    m_kind->setAccessibleName(QStringLiteral("Kind of day"));
    m_kind->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // Each item carries its DayKind as data, which add reads back, so the items can be reordered
    // or reworded freely.
    m_kind->addItem(QStringLiteral("No school"), int(DayKind::off));
    m_kind->addItem(QStringLiteral("Short day"), int(DayKind::shortDay));
    m_kind->addItem(QStringLiteral("Special day"), int(DayKind::special));
    addRow->addWidget(m_kind);
    m_from = datePicker(nullptr);
    m_from->setAccessibleName(QStringLiteral("From"));
    addRow->addWidget(m_from);
    addRow->addWidget(new Label(QStringLiteral("to"), textFont(TextStyle::body), HVN::ink()));
    m_to = datePicker(nullptr);
    m_to->setAccessibleName(QStringLiteral("To"));
    addRow->addWidget(m_to);
    m_reason = new QLineEdit;
    m_reason->setPlaceholderText(QStringLiteral("Reason, like “Winter break”"));
    m_reason->setAccessibleName(QStringLiteral("Reason"));
    addRow->addWidget(m_reason, 1);
    m_add = new ActionButton(QStringLiteral("Add"));
    addRow->addWidget(m_add);
    m_section->body()->addLayout(addRow);
    connect(m_add, &QAbstractButton::clicked, this, &DatesSection::add);
    // Return in the reason adds, as it adds homework.
    connect(m_reason, &QLineEdit::returnPressed, this, &DatesSection::add);
    // Until the student sets To it follows From, so a range never reaches back to today unasked;
    // a set To stays where the student put it. A date being typed changes nothing until it is
    // whole (ThemeKit's DateTimeTyping), so every date From tells is one to follow.
    connect(m_from, &QDateEdit::dateChanged, this, &DatesSection::followFrom);
    // dateChanged also fires when followFrom moves To. m_following is true during that move, so
    // only other changes mark To as set.
    connect(m_to, &QDateEdit::dateChanged, this, [this] {
        if (!m_following) m_toSet = true;
    });

    m_hint = new Label(
        QStringLiteral("No days off yet. Add holidays, breaks, and short days from your school’s calendar."),
        textFont(TextStyle::body), HVN::muted());
    m_hint->setWordWrap(true);
    m_section->body()->addWidget(m_hint);
    m_rowsBox = new QWidget;
    m_rowsLayout = new QVBoxLayout(m_rowsBox);
    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    m_rowsLayout->setSpacing(6);
    m_section->body()->addWidget(m_rowsBox);

    connect(&store, &CalendarStore::dataChanged, this, &DatesSection::refresh);
    refresh();
}

QList<DatesSection::Entry> DatesSection::entries() const {
    QList<Entry> list;
    const auto &setup = m_store.data().setup;
    if (!setup) return list;
    const auto take = [&list](const QMap<Day, QString> &table, DayKind kind) {
        for (auto it = table.cbegin(); it != table.cend(); ++it)
            list.append(Entry{it.key(), it.value(), kind});
    };
    take(setup->daysOff, DayKind::off);
    take(setup->shortDays, DayKind::shortDay);
    take(setup->specialDays, DayKind::special);
    // Each table is already in date order, but the three are joined end to end, so the whole list
    // needs sorting. The stable sort keeps a day found in several tables in the order off, short,
    // special.
    std::stable_sort(list.begin(), list.end(), [](const Entry &a, const Entry &b) { return a.day < b.day; });
    return list;
}

// While To is unset, moving From to Dec 22 moves To there as well. Once the student picks Jan 1 in
// To, m_toSet stops this and later changes of From leave To alone.
void DatesSection::followFrom() {
    if (m_toSet || m_to->date() == m_from->date()) return;
    m_following = true;
    m_to->setDate(m_from->date());
    m_following = false;
}

void DatesSection::add() {
    Day first(m_from->date());
    Day last(m_to->date());
    // A range entered backwards is taken as the same range forwards.
    if (last < first) std::swap(first, last);
    const DayKind kind = DayKind(m_kind->currentData().toInt());
    const QString reason = m_reason->text();
    std::optional<Day> firstAdded;
    Day day = first;
    // Weekend days count as steps too, so maxDays limits the span walked, not the number of days
    // added, and anything beyond it is left out. Dec 22, 2026 to Jan 1, 2027 is 11 steps; if
    // maxDays allows them all, skipping Dec 26 and 27 leaves 9 days set.
    for (int walked = 0; walked < maxDays && day <= last; ++walked, day = day.adding(1)) {
        if (day.isWeekend()) continue;
        m_store.setKind(kind, day, reason);
        if (!firstAdded) firstAdded = day;
    }
    m_reason->clear();
    // A range that covers only a weekend adds nothing, so there is no row to scroll to.
    if (firstAdded) bringIntoSight(*firstAdded);
}

// Finds the row among those now shown, so refresh must already have run for the new day; otherwise
// nothing scrolls.
void DatesSection::bringIntoSight(const Day &day) {
    // Becomes null if the widget is deleted, so a rebuild before the timer fires makes the lambda
    // return instead of using a deleted row.
    QPointer<QWidget> row;
    for (const Row &r : std::as_const(m_rows))
        if (r.entry.day == day) row = r.widget;
    if (!row) return;
    // The new rows are laid out only once they show, after this returns.
    QTimer::singleShot(0, this, [row] {
        if (!row) return;
        QScrollArea *scroll = nullptr;
        for (QWidget *w = row->parentWidget(); w && !scroll; w = w->parentWidget())
            scroll = qobject_cast<QScrollArea *>(w);
        if (!scroll) return;
        // Delivers layout requests still waiting, so the row has its final place before the scroll
        // distance is worked out.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        // The margin of one row height keeps the neighbouring row in sight as well.
        scroll->ensureWidgetVisible(row, 0, row->height());
    });
}

// The old rows are deleted later, not at once: a click on a row's own remove button can lead here,
// and that button must outlive its signal.
void DatesSection::rebuildRows(const QList<Entry> &entries) {
    for (const Row &r : std::as_const(m_rows)) {
        m_rowsLayout->removeWidget(r.widget);
        r.widget->hide();
        r.widget->deleteLater();
    }
    m_rows.clear();
    for (const Entry &e : entries) {
        auto *row = new QWidget(m_rowsBox);
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->addWidget(new SymbolView(symbolFor(e.kind), 15, tintFor(e.kind), row));
        const QString dayText = e.day.formatted(QStringLiteral("EEEMMMdy"));
        auto *date = new Label(dayText, textFont(TextStyle::body), HVN::ink(), row);
        date->setFixedWidth(150);
        line->addWidget(date);
        line->addWidget(new Label(e.reason, textFont(TextStyle::body), HVN::muted(), row), 1);
        auto *remove = new SymbolButton(QStringLiteral("minus.circle"), 15, HVN::muted(), row);
        remove->setToolTip(QStringLiteral("Remove"));
        remove->setAccessibleName(QStringLiteral("Remove ") + dayText);
        // Copied for the lambda, because e refers to a list that may be gone when the button is
        // clicked.
        const Day day = e.day;
        connect(remove, &QAbstractButton::clicked, this,
                [this, day] { m_store.setKind(DayKind::school, day, QString()); });
        line->addWidget(remove);
        m_rowsLayout->addWidget(row);
        // Qt does not show a child by itself when it is created after its parent is already on
        // screen.
        row->show();
        m_rows.append(Row{row, e, dayText, remove});
    }
    // Kept for the comparison in refresh, so store changes that leave these days alone do not
    // rebuild the rows.
    m_shown = entries;
}

void DatesSection::refresh() {
    m_section->setVisible(m_store.data().setup.has_value());
    const QList<Entry> now = entries();
    if (now != m_shown || m_rows.size() != now.size()) rebuildRows(now);
    m_hint->setVisible(now.isEmpty());
    m_rowsBox->setVisible(!now.isEmpty());
}

} // namespace CalendarKit
