#pragma once
// The screen tool's emphasis colour: the accent the user chose for the whole app, so every use follows
// a change of accent at once.
#include "ThemeKit/HVNColor.h"

namespace ScreenKit::Brand {

ThemeKit::HVNColor violet();
// The same colour as violet(): the brand mark, badge, send button and quick-action icons use it.
ThemeKit::HVNColor gradient();

} // namespace ScreenKit::Brand
