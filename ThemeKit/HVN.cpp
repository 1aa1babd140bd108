/*
 * Defines colours as rules that yield a QColor only when resolved for the dark or the light look.
 * The fixed ones are light and dark pairs built on first use and shared by reference, while
 * accent() and highlight() read the chosen accent at each resolve, so a kept value follows a later
 * change. palette() instead resolves everything at the call, so its result must be built again
 * after the look or the accent changes.
 */
#include "ThemeKit/HVN.h"

#include "ThemeKit/Theme.h"

#include <QWidget>

namespace ThemeKit::HVN {

QColor rgb(quint32 value) {
    // Takes one byte per channel, so 0xF5F4EE gives 245, 244, 238; bits above the lowest 24 are
    // ignored.
    return QColor::fromRgb(int((value >> 16) & 0xFF), int((value >> 8) & 0xFF), int(value & 0xFF));
}

HVNColor dynamic(quint32 light, quint32 dark) {
    return HVNColor([light, dark](bool isDark) { return rgb(isDark ? dark : light); });
}

bool isDark(const QPalette &palette) {
    // Lightness is the mean of the largest and smallest channel, from 0 to 255. The two bg()
    // values come out near 241 and 14, far to either side of 128.
    return palette.color(QPalette::Active, QPalette::Window).lightness() < 128;
}

bool isDark(const QWidget *widget) {
    // No widget counts as light.
    return widget && isDark(widget->palette());
}

HVNColor swatch(ThemeAccent accent) {
    // The accent is captured by value, so this colour stays the same when another accent is
    // chosen.
    return HVNColor([accent](bool dark) { return rgb(AccentTable::value(dark ? 1 : 2, accent)); });
}

#define HVN_FIXED(name, light, dark)                                                                         \
    const HVNColor &name() {                                                                                 \
        static const HVNColor c = dynamic(light, dark);                                                      \
        return c;                                                                                            \
    }

HVN_FIXED(bg, 0xF5F4EE, 0x0B1110)
HVN_FIXED(bgSoft, 0xEEEDE6, 0x101918)
HVN_FIXED(surface, 0xFFFFFF, 0x151F1E)
HVN_FIXED(surface2, 0xE9EBE5, 0x1D2B29)
HVN_FIXED(ink, 0x0F1715, 0xF1F1EC)
HVN_FIXED(muted, 0x52635F, 0xA3BAB6)
HVN_FIXED(warn, 0x8A5A00, 0xF2C46D)
HVN_FIXED(danger, 0xB3261E, 0xFF8F85)
HVN_FIXED(onHighlight, 0xFFFFFF, 0x0B1110)
HVN_FIXED(onInk, 0xFFFFFF, 0x0B1110)
#undef HVN_FIXED

const HVNColor &line() {
    // Translucent, so the hairline takes on whatever lies beneath it: near-white at 12 percent
    // when dark, black at 10 percent when light.
    static const HVNColor c([](bool dark) {
        return dark ? QColor::fromRgbF(244 / 255.0, 244 / 255.0, 238 / 255.0, 0.12)
                    : QColor::fromRgbF(0, 0, 0, 0.10);
    });
    return c;
}

HVNColor accent() {
    // Theme::current() is read inside the closure; read outside, it would freeze the accent at
    // creation.
    return HVNColor([](bool dark) { return rgb(AccentTable::value(dark ? 0 : 2, Theme::current())); });
}

HVNColor highlight() {
    // Differs from accent() in the dark look alone, where it reads column 1 instead of 0; in the
    // light look both read column 2.
    return HVNColor([](bool dark) { return rgb(AccentTable::value(dark ? 1 : 2, Theme::current())); });
}

QPalette palette(bool dark) {
    auto c = [dark](const HVNColor &color) { return color.resolve(dark); };
    // Opaque stand-ins for the hairline, for the style's bevels and frames.
    const QColor window = c(bg());
    // The factors are percentages of the HSV value: 210 takes the dark window from 17 to about 35,
    // and 118 takes the light one from 245 to about 208.
    const QColor lineSolid = dark ? window.lighter(210) : window.darker(118);

    QPalette p;
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        p.setColor(g, QPalette::Window, window);
        p.setColor(g, QPalette::WindowText, c(ink()));
        p.setColor(g, QPalette::Base, c(surface()));
        p.setColor(g, QPalette::AlternateBase, c(bgSoft()));
        p.setColor(g, QPalette::ToolTipBase, c(surface()));
        p.setColor(g, QPalette::ToolTipText, c(ink()));
        p.setColor(g, QPalette::PlaceholderText, c(muted()));
        p.setColor(g, QPalette::Text, c(ink()));
        p.setColor(g, QPalette::Button, c(surface2()));
        p.setColor(g, QPalette::ButtonText, c(ink()));
        p.setColor(g, QPalette::BrightText, c(onInk()));
        p.setColor(g, QPalette::Light, dark ? c(surface2()).lighter(130) : QColor(Qt::white));
        p.setColor(g, QPalette::Midlight, c(surface2()));
        p.setColor(g, QPalette::Mid, lineSolid);
        p.setColor(g, QPalette::Dark, lineSolid.darker(130));
        p.setColor(g, QPalette::Shadow, QColor(0, 0, 0, dark ? 160 : 60));
        p.setColor(g, QPalette::Highlight, c(highlight()));
        p.setColor(g, QPalette::HighlightedText, c(onHighlight()));
        p.setColor(g, QPalette::Link, c(accent()));
        p.setColor(g, QPalette::LinkVisited, c(accent()));
    }
    // Must follow the loop, which also writes the ink colour into the disabled group and would
    // otherwise undo this dimming.
    for (QPalette::ColorRole r : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, r, c(muted()));
    return p;
}

} // namespace ThemeKit::HVN
