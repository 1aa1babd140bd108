#pragma once
// One made-up school shared by the self-tests and the snapshots, so a picture and a check that
// disagree point at the code, not at two different fixtures.
#include "CalendarKit/Engine/SchoolSetup.h"

namespace CalendarKit::CalendarTests {

// Built anew on each call from fixed dates, never from today, so results don't drift with the
// calendar.
SchoolSetup sample();

// The six class names in the order the rotation hands them out.
QStringList sampleClassNames();

} // namespace CalendarKit::CalendarTests
