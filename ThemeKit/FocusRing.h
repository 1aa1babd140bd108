#pragma once
// The keyboard focus ring every focusable control draws, the same everywhere: a 2-pixel line in the
// accent colour inside the control's outline, shown only while the control has the focus (a
// control that takes the focus by Tab only therefore shows it from the first Tab, never on a click).
#include <QRectF>

class QPainter;
class QPainterPath;
class QWidget;

namespace ThemeKit::FocusRing {

constexpr qreal width = 2;

// Around a rounded rectangle (radius 0: square corners).
void paint(QPainter &painter, const QWidget *widget, const QRectF &rect, qreal radius);
// Along any outline (a notch, a circle), drawn on it.
void paint(QPainter &painter, const QWidget *widget, const QPainterPath &outline);

} // namespace ThemeKit::FocusRing
