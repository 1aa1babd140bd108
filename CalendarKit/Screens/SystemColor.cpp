/*
 * Builds each signal colour once, the first time its function is called, from a pair of hex
 * values, and returns a reference to that one static object, so callers share it without copying.
 */
#include "CalendarKit/Screens/SystemColor.h"

#include "ThemeKit/HVN.h"

namespace CalendarKit::SystemColor {

const ThemeKit::HVNColor &green() {
    static const ThemeKit::HVNColor c = ThemeKit::HVN::dynamic(0x2E9E4A, 0x30D158);
    return c;
}

const ThemeKit::HVNColor &red() {
    static const ThemeKit::HVNColor c = ThemeKit::HVN::dynamic(0xD70015, 0xFF453A);
    return c;
}

const ThemeKit::HVNColor &blue() {
    static const ThemeKit::HVNColor c = ThemeKit::HVN::dynamic(0x007AFF, 0x0A84FF);
    return c;
}

const ThemeKit::HVNColor &orange() {
    static const ThemeKit::HVNColor c = ThemeKit::HVN::dynamic(0xFF9500, 0xFF9F0A);
    return c;
}

} // namespace CalendarKit::SystemColor
