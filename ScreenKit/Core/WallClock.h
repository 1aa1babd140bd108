#pragma once
#include <QDate>
#include <QDateTime>
#include <QTime>
#include <optional>

namespace ScreenKit::WallClock {

// The moment a wall-clock time of a day stands for in the local time zone. A time that the day
// skips (the clocks went forward) gives the first existing moment after it; a time that the day has
// twice (the clocks went back) gives the first of the two. nullopt when there is none that day.
std::optional<QDateTime> at(const QDate &day, const QTime &time);

} // namespace ScreenKit::WallClock
