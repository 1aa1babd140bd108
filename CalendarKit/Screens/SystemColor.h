#pragma once
// The plain signal colours a few school screens use besides the look's palette: a done tick is
// green, a late due date and a failed code are red; the calendar tints short days blue and
// special days and homework badges orange.
#include "ThemeKit/HVNColor.h"

namespace CalendarKit::SystemColor {

const ThemeKit::HVNColor &green();
const ThemeKit::HVNColor &red();
const ThemeKit::HVNColor &blue();
const ThemeKit::HVNColor &orange();

} // namespace CalendarKit::SystemColor
