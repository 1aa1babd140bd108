#pragma once
// The school-day tool's one source of the present instant. BQ_FAKE_NOW ("yyyy-MM-dd HH:mm",
// local time) pins the clock for tests and snapshots: the first reading shows the pinned minute
// and the clock runs on from there at real speed.
#include <QDateTime>
#include <QString>
#include <optional>

namespace CalendarKit::Clock {

// The pinned start, read from the environment once at first use.
std::optional<QDateTime> fake();
// The real time at which the pinned clock began to run, taken once at first use.
QDateTime started();
// The present instant, in UTC.
QDateTime now();

// Moves a pinned clock ahead (or back, for a negative count), so a test reaches a boundary without
// idling towards it. No effect on the real clock. Nobody is told, as when the machine sleeps: what
// tells views of a jump is ClockTicks, on a wake or a clock change.
void advancePinned(qint64 msecs);

// The pinned start a BQ_FAKE_NOW value stands for: nullopt when it does not parse or names a
// local time that a daylight-saving change skips.
std::optional<QDateTime> parseFake(const QString &text);

} // namespace CalendarKit::Clock
