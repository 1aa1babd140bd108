/*
 * Turns packed colour numbers into QColor objects and keeps one shared object per role.
 */
#include "EmailKit/Screens/C.h"

namespace EmailKit::C {

// Takes one byte per channel: 0x3794FF gives red 0x37 = 55, green 0x94 = 148 and blue 0xFF = 255.
QColor hex(quint32 value) {
    return QColor::fromRgb(int((value >> 16) & 0xFF), int((value >> 8) & 0xFF), int(value & 0xFF));
}

// The static inside the function is built on the first call, so start-up order does not matter,
// and later calls return the same object.
#define HVN_CARD_COLOUR(name, value)                                                                         \
    const QColor &name() {                                                                                   \
        static const QColor colour = hex(value);                                                             \
        return colour;                                                                                       \
    }

HVN_CARD_COLOUR(bg, 0x1F1F1F)
HVN_CARD_COLOUR(border, 0x3A3A3A)
HVN_CARD_COLOUR(text, 0xE8E8E8)
HVN_CARD_COLOUR(muted, 0x9A9A9A)
HVN_CARD_COLOUR(opt, 0x262627)
HVN_CARD_COLOUR(optBorder, 0x343434)
HVN_CARD_COLOUR(blue, 0x3794FF)
HVN_CARD_COLOUR(primary, 0x0E639C)
HVN_CARD_COLOUR(chip, 0x263446)
HVN_CARD_COLOUR(chipText, 0x9CCBFF)
HVN_CARD_COLOUR(field, 0x191919)
HVN_CARD_COLOUR(red, 0xF48771)

#undef HVN_CARD_COLOUR

} // namespace EmailKit::C
