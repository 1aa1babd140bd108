#pragma once
// The palette of the look: every colour in a light and a dark value, chosen by the appearance of
// what draws it. Views keep HVNColor values (or read these each paint), never resolved QColors.
#include "ThemeKit/HVNColor.h"
#include "ThemeKit/ThemeAccent.h"

#include <QPalette>

class QWidget;

namespace ThemeKit::HVN {

// sRGB from 0xRRGGBB, alpha 1.
QColor rgb(quint32 value);
// rgb(dark) when drawn dark, rgb(light) otherwise.
HVNColor dynamic(quint32 light, quint32 dark);
// Whether a palette shows the dark appearance: its window colour is a dark one.
bool isDark(const QPalette &palette);
bool isDark(const QWidget *widget);
// The accent's highlight colour whatever accent is chosen (picker swatches).
HVNColor swatch(ThemeAccent accent);

const HVNColor &bg();
const HVNColor &bgSoft();
const HVNColor &surface();
const HVNColor &surface2();
const HVNColor &ink();
const HVNColor &muted();
const HVNColor &line();
const HVNColor &warn();
const HVNColor &danger();
const HVNColor &onHighlight();
const HVNColor &onInk();
// Follow the chosen accent (Theme::current()) at each drawing.
HVNColor accent();
HVNColor highlight();

// A whole widget palette in one appearance, with the chosen accent.
QPalette palette(bool dark);

} // namespace ThemeKit::HVN
