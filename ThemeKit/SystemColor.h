#pragma once
// The plain signal colours a few screens use besides the look's palette: a done tick is
// green, a late due date and a failed code are red.
#include "ThemeKit/HVNColor.h"

namespace ThemeKit::SystemColor {

const HVNColor &green();
const HVNColor &red();

} // namespace ThemeKit::SystemColor
