#pragma once
// What the school tool does with a set-up it has just read: merge the feed in, build the engine
// and ask it about the first days of the year and the classes, as the screens would.
#include "CalendarKit/Engine/Engine.h"
#include "CalendarKit/Store/CalendarStore.h"

namespace HvnFuzz {

inline qsizetype runSchool(CalendarKit::SchoolSetup setup,
                           const std::optional<CalendarKit::FeedState> &feed) {
    using namespace CalendarKit;
    CalendarStore::upgrade(setup);
    const Engine engine(CalendarStore::effective(std::move(setup), feed));
    qsizetype sink = 0;
    const Day first = engine.inYear().first;
    for (int k = -1; k < 9; ++k) {
        const DayInfo info = engine.info(first.adding(k));
        sink += info.blocks.size();
        if (info.isSchool()) {
            const QDateTime noon = info.day.date();
            sink += qsizetype(engine.now(noon).state.index());
            for (const Block &b : info.blocks) {
                // Half a minute into each block, at any minute count the set-up names.
                const QDateTime inside = noon.addSecs(qint64(b.period.start) * 60 - 12 * 3600 + 30);
                sink += qsizetype(engine.now(inside).state.index());
            }
        }
    }
    if (const auto next = engine.nextSchoolDay(first)) sink += next->key.size();
    const QStringList classes = engine.setup().allClasses();
    if (!classes.isEmpty())
        if (const auto met = engine.nextMeeting(classes.first(), first)) sink += met->key.size();
    return sink;
}

} // namespace HvnFuzz
