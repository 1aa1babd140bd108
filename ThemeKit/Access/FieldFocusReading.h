#pragma once
// A text field is heard when Tab reaches it, empty or not. The first time a field takes the
// keyboard, Qt tells a screen reader that its caret moved before it tells that the field took the
// keyboard; the reader (Orca) then takes the field as its place in silence and says nothing of the
// focus that follows. So every field's caret is set as it is made ready, before any focus.
//
// Installed by Accessibility::install().
namespace ThemeKit::FieldFocusReading {

void install();

} // namespace ThemeKit::FieldFocusReading
