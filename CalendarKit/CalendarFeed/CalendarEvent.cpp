/*
 * Works out the days an event covers, for tables keyed by day.
 */
#include "CalendarKit/CalendarFeed/CalendarEvent.h"

namespace CalendarKit {

QList<Day> CalendarEvent::days() const {
    if (!start) return {};
    const Day first(*start);
    if (!allDay || !end) return {first};
    const Day last(*end);
    QList<Day> out;
    for (Day d = first; d < last && out.size() < maxDays; d = d.adding(1))
        out.append(d);
    // An end on or before the start day leaves the loop empty; the start day still counts.
    if (out.isEmpty()) out.append(first);
    return out;
}

} // namespace CalendarKit
