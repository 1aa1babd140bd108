/*
 * Takes both brand colours from the accent; gradient() simply forwards to violet().
 */
#include "ScreenKit/Screens/Brand.h"

#include "ThemeKit/HVN.h"

namespace ScreenKit::Brand {

ThemeKit::HVNColor violet() {
    return ThemeKit::HVN::accent();
}

ThemeKit::HVNColor gradient() {
    return violet();
}

} // namespace ScreenKit::Brand
