#pragma once
// Turns a school set-up into days: kind, rotation day, bell schedule and timed blocks (lunch
// waves and half-block classes cut out), and says where an instant falls in the school day.
// Immutable once built; copies are cheap and may be used from any thread.
#include "CalendarKit/Engine/BellSchedule.h"
#include "CalendarKit/Engine/Block.h"
#include "CalendarKit/Engine/Clock.h"
#include "CalendarKit/Engine/Day.h"
#include "CalendarKit/Engine/DayInfo.h"
#include "CalendarKit/Engine/DayKind.h"
#include "CalendarKit/Engine/Now.h"
#include "CalendarKit/Engine/Period.h"
#include "CalendarKit/Engine/SchoolSetup.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <memory>
#include <optional>

namespace CalendarKit {

class Engine {
public:
    explicit Engine(SchoolSetup setup);

    const SchoolSetup &setup() const { return m_setup; }

    // The school year as a closed range of days.
    struct Year {
        Day first;
        Day last;
        bool contains(const Day &d) const { return first <= d && d <= last; }
        bool operator==(const Year &) const = default;
    };
    // From firstDay to the later of firstDay and lastDay.
    Year inYear() const;

    DayKind kind(const Day &day) const;
    DayInfo info(const Day &day) const;
    BellSchedule scheduleFor(const Day &day, DayKind kind) const;
    // The blocks a period becomes on a rotation day (none given: no class names).
    QList<Block> split(const Period &period, std::optional<int> rotation) const;
    // The first later school or short day, looking at most 400 days ahead and not past lastDay.
    std::optional<Day> nextSchoolDay(const Day &after) const;
    // The first later school day with a block of that class, within 40 school days; else the
    // next school day.
    std::optional<Day> nextMeeting(const QString &className, const Day &after) const;

    Now now(const QDateTime &instant = Clock::now()) const;

private:
    // Index into setup().schedules, or -1 for the empty stand-in of a set-up without schedules.
    int scheduleIndex(const Day &day, DayKind kind) const;
    int regularIndex() const;
    QList<Block> blocksOf(int scheduleIndex, std::optional<int> rotation) const;

    SchoolSetup m_setup;
    QHash<Day, int> m_rotation;
    // A day's blocks depend only on its schedule and rotation day: each pair is cut once.
    struct BlockCache;
    std::shared_ptr<BlockCache> m_blocks;
};

} // namespace CalendarKit
