#pragma once
// The keyboard focus ring every focusable control draws, the same everywhere, shown only while the
// control has the focus (a control that takes the focus by Tab only therefore shows it from the
// first Tab, never on a click). Two lines inside the control's outline: 2 pixels of the highlight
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

} // namespace ThemeKit::FocusRing
