#pragma once
// Where the keyboard goes back to, for the whole application (installed by Theme::apply()):
//
// - A control disabled while it holds the keyboard (a button busy with its work: "Test it", "Check
//   Now", a move refused by the server) keeps it. Qt would hand it to the next control of the
//   window, which the student never reached: a second Space there would act on it ("Test it" again
//   turned the switch above it off). Held for the control instead, the keyboard rests on its window,
//   nothing is said, and the control takes it back as it is enabled again, unless the student or the
//   program gave it elsewhere meanwhile. Until then a key does what it would on a disabled control:
//   nothing, except Tab and Shift+Tab, which go on from the control's place, and typing, which goes
//   to the field of the control's section, where Qt's rule would have put it. A control that leaves
//   meanwhile (hidden, removed) hands the keyboard on by FocusKeeper's rule. Not busy but done, a
//   control whose section's next stop is a field left empty (a quick add's Add, its title taken in
//   and cleared) gives the keyboard to that field at once, for the next item.
// - A window the app hides (closed, not minimised) and shows again starts with the keyboard on its
//   first control (or its default button), as at its first showing, never where it was left; a
//   window that puts the keyboard somewhere of its own as it shows (the mail card) keeps that.
class QWidget;

namespace ThemeKit::FocusReturn {

void install();

// The control the window's keyboard is held for while it is disabled, else null.
QWidget *heldFor(const QWidget *window);

// The control that has the window's keyboard, or has it held for it.
QWidget *keyboardOf(const QWidget *window);

// Qt is handing the keyboard on from a control being disabled: what it says of that is not heard.
bool handingOn();

// `control` goes off for good once it has done its work (a stepper's button at its limit, "Add to my
// to-dos" once added): nothing comes back to it, so disabled with the keyboard it hands it to the next
// control of its section, by FocusKeeper's rule, instead of holding it.
void handsOnWhenDisabled(QWidget *control);

} // namespace ThemeKit::FocusReturn
