#pragma once
// The app's floating windows (the screen tool's panel, the mail card: frameless tool windows that
// stay above other windows) and the app's other windows. A window asked for goes clear of them where
// the work area has room; where it hasn't, those it would lie under step behind it (they stop staying
// on top). So do those over any other window of the app that becomes active (a click, Alt+Tab, the
// taskbar), until the student goes back to one (activates or clicks it, or it is brought forward
// again), or every window it stepped behind has gone.
#include <QList>
#include <QRect>
#include <functional>
#include <optional>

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

// A floating window just shown: staying on top asked of the window manager again once it maps it.
// Hidden and shown again quickly, a window can lose it: the window manager may clear the state of the
// window it let go only after the app has set it for the next showing.
void mapped(QWidget *window);

// Activations of `window` are the window manager's as it maps it (the first start's hub): the
// floating windows that come up with it stay in front, until the window manager has answered the
// app's request to activate it, or the student first clicks or types in the app. Called once that
// request is made.
void standInFront(QWidget *window);

// Whether the last activation of `window` can be the window manager's own as it mapped it: false
// for one standing in front once the window manager had answered the app's request.
bool activatedAsMapped(const QWidget *window);

// Where the app wants one of its floating windows: its frame there, and the area it must lie in.
struct Wanted {
    QRect frame;
    QRect area;
};

// How a floating window the app places stands among the others: by its size (the smaller keeps its
// place), or giving way to all of them (the class bar, which leaves its corner to the mail card and
// goes back to it once the card has gone).
enum class Standing { bySize, givesWay };

// A floating window the app places itself. `wanted` says where it belongs now, or nothing once it
// lies where the student put it; `move` puts its frame's top left there.
void placeByApp(QWidget *window, std::function<std::optional<Wanted>()> wanted,
                std::function<void(QPoint)> move, Standing standing = Standing::bySize);

// Lays the floating windows the app places (those on show, and `placing`) out together, whichever
// showed or grew first: each where it is wanted when that is clear of the others, the smaller ones
// keeping their places and the larger going clear of them, those that give way clear of all the
// others; where the area has no room for them apart, overlapping least, the smaller in front.
void arrange(QWidget *placing = nullptr);

// Where the floating windows the app placed overlap, the smaller in front again (once the window
// manager has raised a larger one it activated for the app).
void restack();

} // namespace ThemeKit::Floating
