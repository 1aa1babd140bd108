#pragma once
// The short date texts of the to-do rows, in the user's locale and time zone.
#include <QDateTime>
#include <QString>

namespace ScreenKit::Fmt {

// "Today 3:30 PM", "Tomorrow 3:30 PM", else weekday, month, day and time ("Wed, Jan 14, 3:30 PM").
QString when(const QDateTime &date, const QDateTime &now = QDateTime::currentDateTime());
// "today", "tomorrow", else weekday, month and day ("Wed, Jan 14").
QString day(const QDateTime &date, const QDateTime &now = QDateTime::currentDateTime());

} // namespace ScreenKit::Fmt
