#include "ScreenKit/Screens/Fmt.h"

#include "Platform/DateSkeleton.h"

#include <QLocale>

namespace ScreenKit::Fmt {

namespace {

// Days from now's local day to the date's local day.
qint64 dayOffset(const QDateTime &date, const QDateTime &now) {
    return now.toLocalTime().date().daysTo(date.toLocalTime().date());
}

} // namespace

QString when(const QDateTime &date, const QDateTime &now) {
    const qint64 offset = dayOffset(date, now);
    const QString time = QLocale().toString(date.toLocalTime().time(), QLocale::ShortFormat);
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
