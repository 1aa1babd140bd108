#pragma once
// What a screen reader hears of our controls. Qt on Linux reads a combo box's current text as its
// name and leaves what the box is to a label beside it; most of our pickers stand without one
// ("Pick…" in a grid of pickers), so a picker given an accessible name reads that name, and its
// current text stays its value. A picker without one reads as Qt has it.
//
// Installed by Theme::apply(), so the app and every test that applies the theme hear the same.
namespace ThemeKit::Accessibility {

void install();

} // namespace ThemeKit::Accessibility
