#pragma once
// Where the app puts its windows: inside the work area (the screen less the panels), frame
// included, and clear of the app's other floating windows wherever the work area has room.
#include <QList>
#include <QMargins>
#include <QRect>

class QScreen;
class QWidget;

namespace ThemeKit::Placement {

// The frame the window manager puts around `window`: its own once it is mapped, else that of
// another framed window of the app, else a guess on the large side; none without a window manager.
QMargins frameMargins(const QWidget *window);

// The screen a window lies on (its middle), else the primary one.
QScreen *screenOf(const QWidget *window);

// `geometry` (the window's own, without the frame) made to fit `area` with `frame` around it:
// no larger than the area leaves, then moved inside it.
QRect fit(QRect geometry, const QMargins &frame, const QRect &area);

// A window asked for made to fit the work area of its screen, frame included, with its title bar on
// screen: no larger than the area leaves (a window of a fixed size is given a smaller one, its
// content scrolling), then moved inside it. Maximised, full-screen and frameless windows are left.
void fitWorkArea(QWidget *window);

// Every dialog of the app (a question, an About box, a sheet) fitted so as it shows, and again once it
// has sized itself; the windows asked for are fitted by bringForward. Installed once, at launch.
void keepDialogsInWorkArea();

// The place nearest `wanted` where a frame of its size lies inside `area` and `gap` clear of every
// one of `others`; where there is no such place, the one inside the area that overlaps them least,
// nearest `wanted` among equals.
QPoint apart(const QRect &wanted, const QRect &area, const QList<QRect> &others, int gap = 12);

// The frames of the app's floating windows on show (frameless, on top of other windows), other
// than `except`.
QList<QRect> floatingFrames(const QWidget *except);

} // namespace ThemeKit::Placement
