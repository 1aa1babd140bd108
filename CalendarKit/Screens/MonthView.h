#pragma once
// The Calendar tab: the shown month's name with buttons to step a month back or on or to come back
// to today, the month grid and its legend, and beside them the detail of the selected day. The
// shown month and the selected day are the store's, so they outlast the page.
#include "CalendarKit/Engine/Day.h"

#include <QWidget>

namespace ThemeKit {
class ActionButton;
class Label;
} // namespace ThemeKit

namespace CalendarKit {

class CalendarStore;
class DayDetail;
class Legend;
class MonthGrid;

class MonthView : public QWidget {
    Q_OBJECT
public:
    explicit MonthView(CalendarStore &store, QWidget *parent = nullptr);

    // The shown day moved by n months (Jan 31 + 1 is Feb 28 or 29); unchanged when the
    // calendar can't tell.
    static Day shift(const Day &month, int n);
    Day shift(int n) const;

    QString titleText() const;
    ThemeKit::ActionButton *previousButton() const { return m_previous; }
    ThemeKit::ActionButton *todayButton() const { return m_today; }
    ThemeKit::ActionButton *nextButton() const { return m_next; }
    MonthGrid *grid() const { return m_grid; }
    Legend *legend() const { return m_legend; }
    DayDetail *detail() const { return m_detail; }

private:
    void refreshTitle();

    CalendarStore &m_store;
    ThemeKit::Label *m_title;
    ThemeKit::ActionButton *m_previous;
    ThemeKit::ActionButton *m_today;
    ThemeKit::ActionButton *m_next;
    MonthGrid *m_grid;
    Legend *m_legend;
    DayDetail *m_detail;
};

} // namespace CalendarKit
