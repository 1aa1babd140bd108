/*
 * Draws the closed outline clockwise from the top left; its corner offsets are fixed, so only the
 * straight edges stretch.
 */
#include "ThemeKit/NotchBlob.h"

namespace ThemeKit {

QPainterPath NotchBlob::path(const QRectF &r) const {
    const qreal x0 = r.left(), x1 = r.right(), y0 = r.top(), y1 = r.bottom();
    QPainterPath p;
    p.moveTo(x0 + 11, y0);
    p.lineTo(x1 - 12, y0);
    p.arcTo(QRectF(x1 - 24, y0, 24, 24), 90, -90);
    p.lineTo(x1, y1 - 12);
    p.arcTo(QRectF(x1 - 24, y1 - 24, 24, 24), 0, -90);
    p.lineTo(x0 + 4, y1);
    // The control point lies outside the rectangle, but the curve stays inside.
    p.quadTo(QPointF(x0 - 1, y1), QPointF(x0 + 0.5, y1 - 5));
    p.lineTo(x0 + 7, y0 + 2);
    p.quadTo(QPointF(x0 + 8, y0), QPointF(x0 + 11, y0));
    p.closeSubpath();
    return p;
}

} // namespace ThemeKit
