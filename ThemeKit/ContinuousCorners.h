#pragma once
// Rounded rectangles with continuous ("squircle") corners: the curvature eases in along the
// edges instead of starting abruptly as a quarter circle does.
#include <QPainterPath>
#include <QRectF>

namespace ThemeKit {

QPainterPath continuousRoundedRect(const QRectF &rect, qreal radius);
// The same outline inset by half a line width, for a stroke drawn inside the border.
QPainterPath continuousBorder(const QRectF &rect, qreal radius, qreal lineWidth = 1);

} // namespace ThemeKit
