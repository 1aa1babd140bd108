#pragma once
// The Today tab: the date and a line about the day, the live countdown card and, on school days,
// the day's timeline; beside them the quick-add box and the homework due soon. Empty while there
// is no set-up.
#include "CalendarKit/Engine/DayInfo.h"

#include <QScrollArea>

namespace ThemeKit {
class Label;
}

namespace CalendarKit {

class CalendarStore;
class ClassCountdown;
class DayTimeline;
class DueSoon;
class QuickAdd;

class TodayScreen : public QScrollArea {
    Q_OBJECT
public:
    explicit TodayScreen(CalendarStore &store, QWidget *parent = nullptr);

    // The line under the date: rotation day, note or the kind of day.
    static QString dayLine(const DayInfo &info);

    // Reads today's day afresh (store changes and each new day call it).
    void refresh();

    bool showsContent() const;
    bool showsSchedule() const;
    QString dateText() const;
    QString dayLineText() const;
    ClassCountdown *countdown() const { return m_countdown; }
    DayTimeline *timeline() const { return m_timeline; }
    QuickAdd *quickAdd() const { return m_quickAdd; }
    ThemeKit::Label *dayLineLabel() const { return m_dayLine; }
    DueSoon *dueSoon() const { return m_dueSoon; }

private:
    CalendarStore &m_store;
    QWidget *m_content;
    ThemeKit::Label *m_date;
    ThemeKit::Label *m_dayLine;
    ClassCountdown *m_countdown;
    ThemeKit::Label *m_scheduleTitle;
    DayTimeline *m_timeline;
    QuickAdd *m_quickAdd;
    DueSoon *m_dueSoon;
};

} // namespace CalendarKit
