// A downloaded calendar goes the whole way the feed takes it: read into events, each event's
// meaning and days, and the assignments imported as homework, without a crash, a hang or a
// sanitizer report.
#include "CalendarKit/CalendarFeed/AssignmentImport.h"
#include "CalendarKit/CalendarFeed/EventSorter.h"
#include "CalendarKit/CalendarFeed/ICSReader.h"

#include <cstddef>
#include <cstdint>

using namespace CalendarKit;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const Day today(QStringLiteral("2026-11-18"));
    qsizetype sink = 0;
    QList<CalendarEvent> assignments;
    for (const CalendarEvent &event : ICSReader::events(text)) {
        const EventMeaning meaning = EventSorter::meaning(event);
        sink += describe(meaning).size();
        const QList<Day> days = event.days();
        if (days.size() > CalendarEvent::maxDays) __builtin_trap();
        for (const Day &day : days)
            sink += day.isWeekend() ? 1 : 0;
        if (meaning.kind == EventMeaning::Kind::assignment) assignments.append(event);
    }
    FeedState feed;
    const QList<Homework> homework = AssignmentImport::run(assignments, feed, {}, std::nullopt, today);
    if (feed.importedIDs.size() > AssignmentImport::maxRemembered) __builtin_trap();
    sink += homework.size();
    volatile qsizetype keep = sink;
    (void)keep;
    return 0;
}
