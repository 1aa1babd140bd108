#pragma once
// The app's floating windows (the screen tool's panel, the mail card: frameless tool windows that
// stay above other windows) and the windows the student asks for. A window asked for goes clear of
// them where the work area has room; where it hasn't, those it would lie under step behind it (they
// stop staying on top) until the student goes back to one (activates or clicks it, or it is brought
// forward again), or every window it stepped behind has gone.
#include <QList>

class QWidget;

namespace ThemeKit::Floating {

// A floating window of the app that takes the pointer; the class bar, which lets every click
// through, is none. One that stepped behind keeps Qt's "stays on top" flag: only the window
// manager is told.
bool isFloating(const QWidget *window);

// The floating windows on show (not minimised), other than `except`.
QList<QWidget *> onShow(const QWidget *except = nullptr);

// Before `window` comes forward: moved clear of the floating windows on show, where the work area
// has room for it whole beside them.
void makeRoom(QWidget *window);

// The floating windows `window` would lie under step behind it.
void stepBehind(QWidget *window);

// A floating window that stepped behind back on top and raised; nothing for one that didn't.
void backOnTop(QWidget *window);

} // namespace ThemeKit::Floating
