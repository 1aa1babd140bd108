#pragma once
// A small, forgiving reader of iCalendar text (a school's calendar export). It reads only events
// and only the properties the school tool uses; it knows no recurrence, time-zone blocks or
// alarms, never fails, and skips whatever it can't read.
#include "CalendarKit/CalendarFeed/CalendarEvent.h"
#include "CalendarKit/CalendarFeed/ContentLine.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringView>
#include <optional>
#include <utility>

namespace CalendarKit::ICSReader {

// The events in the order their END:VEVENT lines come. Linear in the size of the text.
QList<CalendarEvent> events(QStringView text);
// Name, parameters and value of one unfolded line; nullopt when it has no unquoted colon or no name.
std::optional<ContentLine> split(QStringView line);
// A property's text value: backslash escapes resolved ("\n" is a line break), then trimmed.
QString unescape(QStringView value);
// A DTSTART/DTEND value with its line's parameters: the instant (nullopt when unreadable) and
// whether it names a whole day. A whole day is read as noon local time of that date.
std::pair<std::optional<QDateTime>, bool> date(QStringView value, const QHash<QString, QString> &parameters);

} // namespace CalendarKit::ICSReader
