/*
 * Draws a month as seven columns of day cells under a row of weekday names. refresh() works out
 * the month's shape and calls rebuild() only when that differs from the last one; otherwise the
 * existing cells just get new contents, which leaves the keyboard where it is. Arrow moves come
 * back from a cell through focusDay(), which may turn the month. updateTabStop() keeps a single
 * cell reachable by Tab, so the grid is one stop and not thirty.
 */
#include "CalendarKit/Screens/MonthGrid.h"

#include "CalendarKit/Engine/ClockTicks.h"
#include "CalendarKit/Engine/Engine.h"
#include "CalendarKit/Screens/DayCell.h"
#include "CalendarKit/Store/CalendarStore.h"
#include "ThemeKit/HVN.h"
#include "ThemeKit/Label.h"
#include "ThemeKit/TextStyle.h"

#include <QGridLayout>

namespace CalendarKit {

using namespace ThemeKit;

namespace {
constexpr int kSpacing = 6;
constexpr int kCellHeight = 62;
constexpr int kColumns = 7;
} // namespace

MonthGrid::MonthGrid(CalendarStore &store, QWidget *parent)
    : QWidget(parent)
    , m_store(store)
    , m_grid(new QGridLayout(this)) {
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setHorizontalSpacing(kSpacing);
    m_grid->setVerticalSpacing(kSpacing);
    for (int column = 0; column < kColumns; ++column) {
        m_grid->setColumnStretch(column, 1);
        m_grid->setColumnMinimumWidth(column, 10);
        auto *header = new Label(QString(), textFont(TextStyle::caption, QFont::Bold), HVN::muted(), this);
        header->setAlignment(Qt::AlignCenter);
        // With its own width ignored, a long weekday name cannot make its column wider than the
        // others.
        header->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        m_grid->addWidget(header, 0, column);
        m_headers.append(header);
    }
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(&store, &CalendarStore::monthChanged, this, &MonthGrid::refresh);
    connect(&store, &CalendarStore::engineChanged, this, &MonthGrid::refresh);
    connect(&store, &CalendarStore::dataChanged, this, &MonthGrid::refresh);
    connect(&store, &CalendarStore::selectedChanged, this, &MonthGrid::updateTabStop);
    connect(&ClockTicks::shared(), &ClockTicks::dayChanged, this, &MonthGrid::updateTabStop);
    refresh();
}

QDate MonthGrid::firstDay(const Day &month) {
    const QDateTime noon = month.date();
    const QDate first(noon.date().year(), noon.date().month(), 1);
    return first.isValid() ? first : noon.date();
}

// Number of blank slots before the 1st. For a month starting on Saturday (6) in weeks starting on
// Sunday (7): (6 - 7 + 7) % 7 = 6. Adding 7 keeps the left side of % from going negative.
int MonthGrid::lead(QDate first, Qt::DayOfWeek firstWeekday) {
    // Both in Qt's Monday-first numbering; the difference is the same in any numbering.
    return (first.dayOfWeek() - int(firstWeekday) + 7) % 7;
}

QList<std::optional<Day>> MonthGrid::cells(const Day &month, const QLocale &locale) {
    const QDate first = firstDay(month);
    const int count = first.daysInMonth() > 0 ? first.daysInMonth() : 30;
    // Blanks come first, then the days, with no padding after the last: 6 blanks and 30 days make
    // 36 entries.
    QList<std::optional<Day>> out(lead(first, locale.firstDayOfWeek()), std::nullopt);
    for (int i = 0; i < count; ++i)
        out.append(Day(first.addDays(i)));
    return out;
}

QStringList MonthGrid::headers(const QLocale &locale) {
    QStringList names;
    const int start = int(locale.firstDayOfWeek());
    // Qt counts days from 1 to 7, so the sum is taken from 0 and shifted back. With a Sunday start
    // (7), i = 0 gives 6 % 7 + 1 = 7, Sunday, and i = 1 gives 7 % 7 + 1 = 1, Monday.
    for (int i = 0; i < kColumns; ++i)
        names << locale.dayName((start - 1 + i) % kColumns + 1, QLocale::NarrowFormat);
    return names;
}

QHash<Day, int> MonthGrid::dueCounts(const QList<Homework> &homework) {
    QHash<Day, int> counts;
    for (const Homework &item : homework)
        if (!item.done) ++counts[item.due];
    return counts;
}

void MonthGrid::refresh() {
    const QStringList names = headers();
    for (int i = 0; i < kColumns; ++i)
        m_headers[i]->setText(names.value(i));

    const auto engine = m_store.engine();
    const QList<std::optional<Day>> list = cells(m_store.month());
    const QDate first = firstDay(m_store.month());
    const int leadCount = lead(first, QLocale().firstDayOfWeek());
    // Whether an engine exists is part of the shape, because without one each slot is a plain
    // blank and there are no cells to update.
    const Shape shape{first, leadCount, int(list.size()) - leadCount, bool(engine)};
    if (!m_shape || !(*m_shape == shape)) rebuild(shape, list);

    if (!engine) return;
    const QHash<Day, int> due = dueCounts(m_store.data().homework);
    // After the check above, m_cells has one entry per entry of list. A cell is non-null only
    // where list holds a day, so reading *list[i] is valid here.
    for (qsizetype i = 0; i < list.size(); ++i)
        if (DayCell *cell = m_cells[i]) cell->set(engine->info(*list[i]), due.value(*list[i]));
    updateTabStop();
}

DayCell *MonthGrid::cell(const Day &day) const {
    for (DayCell *c : m_cells)
        if (c && c->info().day == day) return c;
    return nullptr;
}

// A day outside the month shown, such as the 31st plus 1, has no cell yet. setMonth() must have
// led to refresh() by the time it returns, since the second lookup needs the new cells; if there
// is still none, the focus stays put.
void MonthGrid::focusDay(const Day &day) {
    if (!cell(day)) m_store.setMonth(day);
    if (DayCell *c = cell(day)) c->setFocus(Qt::TabFocusReason);
}

// The first match wins: the cell with the keyboard, the selected day, today, then the first day of
// the month. The other cells get NoFocus, which stops Tab but not setFocus(), so arrow moves still
// reach them.
void MonthGrid::updateTabStop() {
    DayCell *stop = nullptr;
    for (DayCell *c : std::as_const(m_cells))
        if (c && c->hasFocus()) stop = c;
    if (!stop) stop = cell(m_store.selected());
    if (!stop) stop = cell(Day::today());
    for (DayCell *c : std::as_const(m_cells))
        if (c && !stop) stop = c;
    for (DayCell *c : std::as_const(m_cells))
        if (c) c->setFocusPolicy(c == stop ? Qt::TabFocus : Qt::NoFocus);
}

void MonthGrid::rebuild(const Shape &shape, const QList<std::optional<Day>> &list) {
    for (QWidget *slot : std::as_const(m_slots)) {
        m_grid->removeWidget(slot);
        slot->hide();
        // The cell being dropped may be the sender of the moveFocus signal that turned the month,
        // so it must live until control has left it.
        slot->deleteLater();
    }
    m_slots.clear();
    m_cells.clear();
    const auto engine = m_store.engine();
    for (qsizetype i = 0; i < list.size(); ++i) {
        QWidget *slot;
        DayCell *cell = nullptr;
        if (list[i] && engine) {
            cell = new DayCell(m_store, engine->info(*list[i]), 0, this);
            connect(cell, &DayCell::moveFocus, this,
                    [this, cell](int days) { focusDay(cell->info().day.adding(days)); });
            connect(cell, &DayCell::focused, this, &MonthGrid::updateTabStop);
            slot = cell;
        } else {
            slot = new QWidget(this);
            slot->setFixedHeight(kCellHeight);
            slot->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        }
        // Row 0 holds the weekday names. Entry 9 goes to row 1 + 9 / 7 = 2, column 9 % 7 = 2.
        m_grid->addWidget(slot, 1 + int(i) / kColumns, int(i) % kColumns);
        slot->show();
        // Both lists grow together, one entry per slot, with a null cell for a blank; refresh()
        // relies on the matching indexes.
        m_slots.append(slot);
        m_cells.append(cell);
    }
    m_shape = shape;
}

QStringList MonthGrid::headerTexts() const {
    QStringList out;
    for (const Label *header : m_headers)
        out << header->fullText();
    return out;
}

int MonthGrid::rows() const {
    // Rounded up to whole weeks, without the header row: 36 slots give 42 / 7 = 6 and 28 give 34 /
    // 7 = 4.
    return int((m_slots.size() + kColumns - 1) / kColumns);
}

} // namespace CalendarKit
