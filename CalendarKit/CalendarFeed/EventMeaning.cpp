/*
 * Turns a meaning into short text, adding only what its kind carries: the title for days off and
 * early releases, the hours for a delay.
 */
#include "CalendarKit/CalendarFeed/EventMeaning.h"

namespace CalendarKit {

QString describe(const EventMeaning &m) {
    switch (m.kind) {
    case EventMeaning::Kind::dayOff:
        return QStringLiteral("dayOff(%1)").arg(m.title);
    case EventMeaning::Kind::earlyRelease:
        return QStringLiteral("earlyRelease(%1)").arg(m.title);
    case EventMeaning::Kind::delay:
        return QStringLiteral("delay(%1)").arg(m.hours);
    case EventMeaning::Kind::assignment:
        return QStringLiteral("assignment");
    // Leaves the switch for the return below, which also catches a value outside the enumerators.
    case EventMeaning::Kind::other:
        break;
    }
    return QStringLiteral("other");
}

} // namespace CalendarKit
