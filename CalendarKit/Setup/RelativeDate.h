#pragma once
// An instant written relative to another in the user's language, in full words and with named
// forms where the language has them ("now", "5 minutes ago", "yesterday", "last week").
#include <QDateTime>
#include <QLocale>
#include <QString>

namespace CalendarKit::RelativeDate {

// The largest calendar unit in which the two instants differ: seconds, minutes, hours, days,
// weeks, months or years.
QString phrase(const QDateTime &when, const QDateTime &now, const QLocale &locale = QLocale());

} // namespace CalendarKit::RelativeDate
