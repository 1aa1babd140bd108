/*
 * Builds each signal colour once, on its first call, from a pair of RGB values, and returns a
 * reference that stays good while the program runs.
 */
#include "ThemeKit/SystemColor.h"

#include "ThemeKit/HVN.h"

namespace ThemeKit::SystemColor {

const HVNColor &green() {
    static const HVNColor c = HVN::dynamic(0x2E9E4A, 0x30D158);
    return c;
}

const HVNColor &red() {
    static const HVNColor c = HVN::dynamic(0xD70015, 0xFF453A);
    return c;
}

const HVNColor &blue() {
    static const HVNColor c = HVN::dynamic(0x007AFF, 0x0A84FF);
    return c;
}

const HVNColor &orange() {
    static const HVNColor c = HVN::dynamic(0xFF9500, 0xFF9F0A);
    return c;
}

} // namespace ThemeKit::SystemColor
