/*
 * Converts a weekday number for Qt and looks up its name, with toQt doing the range check for
 * both.
 */
#include "CalendarKit/Setup/Weekdays.h"

#include <QLocale>

namespace CalendarKit::Weekdays {

std::optional<int> toQt(int weekday) {
    if (weekday < 1 || weekday > 7) return std::nullopt;
    // Sunday goes from 1 to 7; the others move down one, so Saturday's 7 becomes 6.
    return weekday == 1 ? 7 : weekday - 1;
}

std::optional<QString> name(int weekday) {
    const auto day = toQt(weekday);
    if (!day) return std::nullopt;
    return QLocale().dayName(*day, QLocale::LongFormat);
}

} // namespace CalendarKit::Weekdays
