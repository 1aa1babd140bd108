#pragma once
// The keys every window of the app answers the same way, installed once for the application:
// - Escape closes a window once nothing in it took the key: a control that uses Escape itself (an
//   open list, a field completing) gets it first, and so does the window's own class. Ctrl+W (and
//   the desktop's other close keys) closes it as a shortcut of the window, before the control with
//   the keyboard. Dialogs (sheets, alerts) close on Escape by themselves, and Ctrl+W does in them
//   what Escape does (an alert answers its cancel button); the main window, which is no dialog,
//   stays open on Escape (its menu has Close); pop-ups, the drop-down (its owner closes it on
//   Escape and Ctrl+W) and windows that never take the keyboard are left alone.
// - A window with nothing focused gives the keyboard to its default button, when it is activated
//   and when such a button shows (a window whose buttons follow a state, like the update window,
//   may open before it has any); without one, Qt's own rule gives it to the first control.
// Each key has one owner and reaches each receiver once: Escape is handed to the window's widgets
// the way Qt hands it on and closes the window only when none of them took it.
class QKeyEvent;
class QWidget;

namespace ThemeKit::WindowKeys {

void install();

// Ctrl+W, or the desktop's other keys that close a window.
bool isCloseKey(const QKeyEvent *key);

// A window that answers Escape and Ctrl+W itself (hides rather than closes, say): left alone.
void keepOwnKeys(QWidget *window);

} // namespace ThemeKit::WindowKeys
