#pragma once
// The plain signal colours a few screens use besides the look's palette: a done tick is
// green, a late due date and a failed code are red; the calendar tints short days blue and
// special days and homework badges orange.
#include "ThemeKit/HVNColor.h"

namespace ThemeKit::SystemColor {

const HVNColor &green();
const HVNColor &red();
const HVNColor &blue();
const HVNColor &orange();

} // namespace ThemeKit::SystemColor
