#pragma once
#include <QDateTime>
#include <QString>

// The mail tool's day key and clock text.
namespace EmailKit::Day {

// "yyyy-MM-dd" of the instant in the local time zone.
QString string(const QDateTime &instant = QDateTime::currentDateTime());
// Minutes after midnight as "h:mm AM" / "h:mm PM" on the 12-hour clock, whatever the language;
// the hour wraps at 24.
QString clock(int minutes);

} // namespace EmailKit::Day
