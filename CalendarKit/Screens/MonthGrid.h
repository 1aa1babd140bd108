#pragma once
// The shown month as seven columns under the locale's narrow weekday names, starting on the
// locale's first weekday: empty cells up to day 1, then one DayCell per day (the last row may be
// short). Without a set-up every cell is an empty placeholder. Cells are reused while the month's
// shape stays the same. One cell is the grid's Tab stop (the focused, selected or today's day, else
// day 1), so Tab crosses the grid in one step; the arrow keys move the focus from day to day,
// into the next or last month at the edges.
#include "CalendarKit/Engine/Day.h"
#include "CalendarKit/Engine/Homework.h"

#include <QHash>
#include <QList>
#include <QLocale>
#include <QWidget>
#include <optional>

class QGridLayout;

namespace ThemeKit {
class Label;
}

namespace CalendarKit {

class CalendarStore;
class DayCell;

class MonthGrid : public QWidget {
    Q_OBJECT
public:
    explicit MonthGrid(CalendarStore &store, QWidget *parent = nullptr);

    // The first of the shown day's month (the day itself when it has no calendar date).
    static QDate firstDay(const Day &month);
    // Empty cells before day 1 (0 to 6) for a locale's first weekday.
    static int lead(QDate first, Qt::DayOfWeek firstWeekday);
    // The lead's empty cells (nullopt) followed by every day of the month.
    static QList<std::optional<Day>> cells(const Day &month, const QLocale &locale = QLocale());
    // The narrow weekday names, the locale's first weekday first.
    static QStringList headers(const QLocale &locale = QLocale());
    // Open items per due day.
    static QHash<Day, int> dueCounts(const QList<Homework> &homework);

    // Reads the store and the locale afresh.
    void refresh();

    QStringList headerTexts() const;
    // One entry per cell in order: the day cell, or nullptr for an empty placeholder.
    QList<DayCell *> cellWidgets() const { return m_cells; }
    QWidget *placeholder(int index) const { return m_slots.value(index); }
    DayCell *cell(const Day &day) const;
    // Shows the day's month if need be and gives its cell the focus.
    void focusDay(const Day &day);
    int rows() const;

private:
    struct Shape {
        QDate first;
        int lead = 0;
        int count = 0;
        bool days = false;
        bool operator==(const Shape &) const = default;
    };
    void rebuild(const Shape &shape, const QList<std::optional<Day>> &cells);
    void updateTabStop();

    CalendarStore &m_store;
    QGridLayout *m_grid;
    QList<ThemeKit::Label *> m_headers;
    QList<QWidget *> m_slots;
    QList<DayCell *> m_cells;
    std::optional<Shape> m_shape;
};

} // namespace CalendarKit
