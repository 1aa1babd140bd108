#pragma once
// The plain signal colours a few school screens use besides the look's palette: a done tick is
// green, a late due date and a failed code are red.
#include "ThemeKit/HVNColor.h"

namespace CalendarKit::SystemColor {

const ThemeKit::HVNColor &green();
const ThemeKit::HVNColor &red();

} // namespace CalendarKit::SystemColor
