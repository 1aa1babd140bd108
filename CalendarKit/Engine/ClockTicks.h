#pragma once
// The turns of the school clock (Clock::now, so a pinned BQ_FAKE_NOW moves them too) told from one
// place: every second and every minute to the views that asked for them, and every new day to
// anyone. One timer reads the clock once per turn and tells everything of that reading before
// control returns to the event loop, so views that show the same moment turn together: a new day
// first, then the minute, then the second.
//
// A new day is told however it came: midnight passing, the wall clock set (forward or back), the
// machine waking from sleep. Timers run on the monotonic clock, which stands still during sleep and
// ignores clock changes, so on a wake or a clock change the clock is read again at once and every
// turn that reading shows is told, the minute's included.
//
// Seconds and minutes are read only while someone wants them (a view on screen); the day is
// watched always, which costs one wake-up a day.
#include "CalendarKit/Engine/Day.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QTimer>

namespace Platform {
class Wake;
}

namespace CalendarKit {

class ClockTicks : public QObject {
    Q_OBJECT
public:
    enum class Unit { second, minute };

    // The one of the running tool, told of wake-ups and clock changes by Platform::Wake::shared().
    static ClockTicks &shared();
    // `wake` may be null: then only midnight and the clock's own reading tell a new day.
    explicit ClockTicks(Platform::Wake *wake, QObject *parent = nullptr);

    // The day of the last reading: every change of it was told by dayChanged.
    Day today() const { return m_today; }

    // Ticks of a unit are read while at least one want of it is not withdrawn.
    void want(Unit unit);
    void unwant(Unit unit);
    // A tick is pending (someone wants seconds or minutes).
    bool isTicking() const { return m_tick.isActive(); }

    // Reads the clock now and tells what it shows as after a jump: a new day if it is one, and the
    // minute and the second to those who want them. Wake-ups and clock changes call it.
    void reread();

signals:
    void dayChanged(const CalendarKit::Day &today);
    void minuteTurned(const QDateTime &at);
    void secondTurned(const QDateTime &at);

private:
    void turn(bool jumped);
    void armTick();
    void armDay();

    QPointer<Platform::Wake> m_wake;
    QTimer m_tick;
    QTimer m_day;
    int m_wants[2] = {0, 0};
    Day m_today;
    // Whole minutes since the epoch at the last reading.
    qint64 m_minute = 0;
};

} // namespace CalendarKit
