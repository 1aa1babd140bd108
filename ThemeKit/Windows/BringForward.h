#pragma once
// The one way the app shows a window the user asked for (a tray entry, a menu item, a shortcut, a
// second start): shown, back from minimised, moved to the desktop in view, raised and given the
// keyboard. On X11 show(), raise() and activateWindow() alone leave a minimised window iconic, and
// a window manager may not switch desktops for an application's request.
// The app's floating windows give way to it (ThemeKit/Floating.h): it goes clear of them where the
// work area has room, else those it would lie under step behind it. A floating window brought
// forward is back on top. The first start's hub lets them stand in front of it as it comes up; they
// step behind it when the student goes to it.
class QWidget;

namespace ThemeKit {

enum class FloatingWindows {
    giveWay,
    // The first start's hub: the floating windows that come up with it stand in front of it.
    stay,
};

void bringForward(QWidget *window, FloatingWindows floating = FloatingWindows::giveWay);

// The same without the keyboard, for a window that comes up beside one the user works in (the mail
// card beside the tray pop-up): shown, back from minimised, moved to the desktop in view and
// raised, while the keyboard stays where it is.
void bringIntoView(QWidget *window);

} // namespace ThemeKit
