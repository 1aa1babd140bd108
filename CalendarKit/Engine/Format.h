#pragma once
// The countdown texts and due labels of the school-day screens.
#include "CalendarKit/Engine/Day.h"

#include <QString>

namespace CalendarKit::Format {

// "2:05", "1:02:05" with seconds; "5 min", "1 hr", "1 hr 1 min" without (minutes rounded up).
QString left(int secondsLeft, bool seconds);
// The tray's compact form: as left() with seconds; "5m", "1h 0m" without.
QString shortLeft(int secondsLeft, bool seconds);
// "Due today", "Due tomorrow", "Due Friday", "Due Mon, Sep 14", "Was due Sep 3".
QString dueLabel(const Day &due, const Day &today = Day::today());

} // namespace CalendarKit::Format
