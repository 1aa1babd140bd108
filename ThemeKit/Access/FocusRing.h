#pragma once
// The keyboard focus ring every focusable control draws, the same everywhere, shown only while the
// control has the focus and the keyboard is in use: from a key pressed or a focus given by Tab
// until the next click. A control that takes the focus on a click, or as a window opens after one,
// shows no ring until a key is pressed. Two lines inside the control's outline: 2 pixels of the highlight
// colour, then 1 pixel of the colour drawn on the highlight. The first stands out at least 3:1
// from every background of either look, the second from a control filled with the highlight
// itself (a prominent button), so the ring shows whatever it is drawn on.
#include <QRectF>

class QPainter;
class QPainterPath;
class QWidget;

namespace ThemeKit::FocusRing {

// The outer line's width; the inner line lies inside it.
constexpr qreal width = 2;
constexpr qreal innerWidth = 1;

// Around a rounded rectangle (radius 0: square corners).
void paint(QPainter &painter, const QWidget *widget, const QRectF &rect, qreal radius);
// Along any outline (a notch, a circle), drawn on it.
void paint(QPainter &painter, const QWidget *widget, const QPainterPath &outline);

// Whether a ring is drawn on the control that has the focus now.
bool keyboardInUse();
// The pointer was used where the app doesn't see the click (a tray icon drawn by another program):
// no ring until a key is pressed.
void pointerUsed();

} // namespace ThemeKit::FocusRing
