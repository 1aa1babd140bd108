/*
 * Draws the closed outline clockwise from the top left, with fixed corner offsets at any size.
 */
#include "ThemeKit/NotchTab.h"

namespace ThemeKit {

QPainterPath NotchTab::path(const QRectF &r) const {
    const qreal x0 = r.left(), x1 = r.right(), y0 = r.top(), y1 = r.bottom();
    QPainterPath p;
    p.moveTo(x0 + 12, y0);
    p.lineTo(x1 - 3, y0);
    p.quadTo(QPointF(x1 + 1, y0), QPointF(x1 - 0.5, y0 + 5));
    p.lineTo(x1 - 7, y1 - 2);
    p.quadTo(QPointF(x1 - 8, y1), QPointF(x1 - 11, y1));
    p.lineTo(x0 + 12, y1);
    // Radius 12, from the circle's bottom (270) clockwise to its left.
    p.arcTo(QRectF(x0, y1 - 24, 24, 24), 270, -90);
    p.lineTo(x0, y0 + 12);
    p.arcTo(QRectF(x0, y0, 24, 24), 180, -90);
    p.closeSubpath();
    return p;
}

} // namespace ThemeKit
