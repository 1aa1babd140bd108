#include "ScreenKit/Screens/Fmt.h"

#include "Platform/DateSkeleton.h"

namespace ScreenKit::Fmt {

namespace {

// Days from now's local day to the date's local day.
qint64 dayOffset(const QDateTime &date, const QDateTime &now) {
    return now.toLocalTime().date().daysTo(date.toLocalTime().date());
}

} // namespace

QString when(const QDateTime &date, const QDateTime &now) {
    const qint64 offset = dayOffset(date, now);
    // The same formatter as the weekday form, so both read alike; Qt's own short format keeps the
    // seconds in the C locale.
    const QString time = Platform::formatSkeleton(date, QStringLiteral("jmm"));
    if (offset == 0) return QStringLiteral("Today ") + time;
    if (offset == 1) return QStringLiteral("Tomorrow ") + time;
    return Platform::formatSkeleton(date, QStringLiteral("EEEMMMdjmm"));
}

QString day(const QDateTime &date, const QDateTime &now) {
    const qint64 offset = dayOffset(date, now);
    if (offset == 0) return QStringLiteral("today");
    if (offset == 1) return QStringLiteral("tomorrow");
    return Platform::formatSkeleton(date, QStringLiteral("EEEMMMd"));
}

} // namespace ScreenKit::Fmt
