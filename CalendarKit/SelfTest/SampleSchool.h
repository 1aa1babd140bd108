#pragma once
// The made-up school the self-tests and snapshots share, so their expectations and pictures rest on
// the same bell times, rotation, days off and classes.
#include "CalendarKit/Engine/SchoolSetup.h"

namespace CalendarKit::CalendarTests {

// "Sample High School", 2026-09-01 to 2027-06-15, rotation Day A–C, Labor Day and Thanksgiving
// off, 24 November short, classes rotating through six names. Built anew on each call and the same
// whatever the real date.
SchoolSetup sample();

// The six class names in the order the rotation hands them out.
QStringList sampleClassNames();

} // namespace CalendarKit::CalendarTests
