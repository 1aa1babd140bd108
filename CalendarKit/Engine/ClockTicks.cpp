#include "CalendarKit/Engine/ClockTicks.h"

#include "CalendarKit/Engine/Clock.h"
#include "Platform/Wake.h"

#include <algorithm>

namespace CalendarKit {

namespace {
// A tick lands just past the boundary, never just before it.
constexpr int kLate = 5;

// The local minute of an instant, counted across days.
qint64 minuteOf(const QDateTime &at) {
    const QDateTime local = at.toLocalTime();
    return local.date().toJulianDay() * 24 * 60 + local.time().hour() * 60 + local.time().minute();
}
} // namespace

ClockTicks &ClockTicks::shared() {
    static ClockTicks *ticks = new ClockTicks(&Platform::Wake::shared()); // lives for the whole run
    return *ticks;
}

ClockTicks::ClockTicks(Platform::Wake *wake, QObject *parent)
    : QObject(parent)
    , m_wake(wake) {
    m_tick.setSingleShot(true);
    m_tick.setTimerType(Qt::PreciseTimer);
    connect(&m_tick, &QTimer::timeout, this, [this] { turn(false); });
    m_day.setSingleShot(true);
    m_day.setTimerType(Qt::PreciseTimer);
    connect(&m_day, &QTimer::timeout, this, [this] { turn(false); });
    if (m_wake) {
        connect(m_wake, &Platform::Wake::woke, this, &ClockTicks::reread);
        connect(m_wake, &Platform::Wake::clockChanged, this, &ClockTicks::reread);
    }
    const QDateTime now = Clock::now();
    m_today = Day(now);
    m_minute = minuteOf(now);
    armDay();
}

void ClockTicks::want(Unit unit) {
    ++m_wants[int(unit)];
    // Seconds wanted where only minutes were: the next tick comes sooner.
    armTick();
}

void ClockTicks::unwant(Unit unit) {
    int &wants = m_wants[int(unit)];
    if (wants > 0) --wants;
    if (!m_wants[0] && !m_wants[1]) m_tick.stop();
}

void ClockTicks::reread() {
    turn(true);
}

void ClockTicks::turn(bool jumped) {
    const QDateTime at = Clock::now();
    const Day day(at);
    const qint64 minute = minuteOf(at);
    const bool newDay = day != m_today;
    const bool newMinute = jumped || newDay || minute != m_minute;
    m_today = day;
    m_minute = minute;
    // Re-armed before anyone is told: a receiver may ask for more or fewer ticks.
    armDay();
    armTick();
    if (newDay) emit dayChanged(day);
    if (newMinute && m_wants[int(Unit::minute)]) emit minuteTurned(at);
    if (m_wants[int(Unit::second)]) emit secondTurned(at);
}

void ClockTicks::armTick() {
    if (!m_wants[int(Unit::second)] && !m_wants[int(Unit::minute)]) {
        m_tick.stop();
        return;
    }
    const QTime t = Clock::now().toLocalTime().time();
    const int left = m_wants[int(Unit::second)] ? 1000 - t.msec() : 60000 - (t.second() * 1000 + t.msec());
    m_tick.start(left + kLate);
}

void ClockTicks::armDay() {
    const QDateTime now = Clock::now();
    // The start of tomorrow, also where a zone's clocks skip midnight.
    const QDateTime next = now.toLocalTime().date().addDays(1).startOfDay();
    const qint64 left = now.msecsTo(next);
    // Early by a few milliseconds, or late: the next reading re-arms it.
    m_day.start(int(std::clamp<qint64>(left + kLate, kLate, 26LL * 3600 * 1000)));
}

} // namespace CalendarKit
