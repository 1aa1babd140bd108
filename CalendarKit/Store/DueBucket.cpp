/*
 * Groups homework by whole calendar days from today and maps each group to its number and heading.
 */
#include "CalendarKit/Store/DueBucket.h"

namespace CalendarKit {

DueBucket dueBucket(const Day &due, const Day &today) {
    const auto d = due.calendarDate();
    const auto t = today.calendarDate();
    // A day that gives no calendar date lands under Today instead of failing.
    if (!d || !t) return DueBucket::today;
    const qint64 n = t->daysTo(*d);
    if (n < 0) return DueBucket::overdue;
    if (n == 0) return DueBucket::today;
    if (n == 1) return DueBucket::tomorrow;
    // With today the 10th, the 12th to the 17th fall here and the 18th is upcoming.
    if (n <= 7) return DueBucket::week;
    return DueBucket::upcoming;
}

std::optional<DueBucket> dueBucketFromRaw(int raw) {
    // The bounds mirror the enum's values, so a new group must widen them.
    if (raw < 0 || raw > 4) return std::nullopt;
    return DueBucket(raw);
}

QString title(DueBucket bucket) {
    switch (bucket) {
    case DueBucket::overdue:
        return QStringLiteral("Overdue");
    case DueBucket::today:
        return QStringLiteral("Today");
    case DueBucket::tomorrow:
        return QStringLiteral("Tomorrow");
    case DueBucket::week:
        return QStringLiteral("Next 7 days");
    case DueBucket::upcoming:
        return QStringLiteral("Coming up");
    }
    return {};
}

QList<DueBucket> allDueBuckets() {
    return {DueBucket::overdue, DueBucket::today, DueBucket::tomorrow, DueBucket::week, DueBucket::upcoming};
}

} // namespace CalendarKit
