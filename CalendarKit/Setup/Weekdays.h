#pragma once
// Weekday numbers of the set-up are the engine's, 1 = Sunday … 7 = Saturday. Qt counts
// 1 = Monday … 7 = Sunday; this is the one place that converts.
#include <QString>
#include <optional>

namespace CalendarKit::Weekdays {

// Qt's number of a set-up weekday; nothing outside 1 … 7.
std::optional<int> toQt(int weekday);
// The weekday's full name in the user's language; nothing outside 1 … 7.
std::optional<QString> name(int weekday);

} // namespace CalendarKit::Weekdays
