/*
 * Wraps day and minute bindings as the date and time bindings the pickers need, converting on each
 * read and write and keeping no state.
 */
#include "CalendarKit/Setup/SetupBindings.h"

namespace CalendarKit {

Binding<QDateTime> dateBinding(const Binding<Day> &day) {
    return {[day] { return day.get().date(); }, [day](const QDateTime &instant) { day.set(Day(instant)); }};
}

QTime wallClock(int minutes) {
    constexpr int kDay = 24 * 60;
    // The remainder of a negative number is negative in C++, hence the added day: -30 becomes
    // 1410, shown as 23:30, and 1500 becomes 60, shown as 01:00.
    const int m = ((minutes % kDay) + kDay) % kDay;
    return QTime(m / 60, m % 60);
}

Binding<QTime> timeBinding(const Binding<int> &minutes) {
    return {[minutes] { return wallClock(minutes.get()); },
            [minutes](const QTime &time) {
                if (!time.isValid()) return;
                // Seconds are dropped: 08:05:30 is written as 485.
                minutes.set(time.hour() * 60 + time.minute());
            }};
}

} // namespace CalendarKit
