#include "ThemeKit/ContinuousCorners.h"

#include <algorithm>

namespace ThemeKit {

namespace {
// One corner as multiples of the radius, measured from the corner along the edge it leaves (a)
// and along the edge it enters (b); the curve is symmetric about the corner's diagonal.
constexpr qreal kExtent = 1.52866483;
struct Step {
    qreal a, b;
};
// cubic, line, cubic, cubic: control points and end points in drawing order.
constexpr Step kC1[3] = {{1.08849323, 0}, {0.86840689, 0}, {0.66993427, 0.06549600}};
constexpr Step kL1 = {0.63149399, 0.07491100};
constexpr Step kC2[3] = {{0.37282392, 0.16905899}, {0.16906013, 0.37282401}, {0.07491176, 0.63149399}};
constexpr Step kC3[3] = {{0, 0.86840701}, {0, 1.08849299}, {0, kExtent}};
} // namespace

QPainterPath continuousRoundedRect(const QRectF &rect, qreal radius) {
    QPainterPath path;
    if (rect.isEmpty()) return path;
    const qreal r = std::clamp(radius, 0.0, std::min(rect.width(), rect.height()) / 2 / kExtent);
    if (r <= 0) {
        path.addRect(rect);
        return path;
    }
    // Corner origin and the unit directions of the edge left (a) and the edge entered (b).
    struct Corner {
        QPointF origin;
        QPointF a, b;
    };
    const Corner corners[4] = {
        {rect.topRight(), {-1, 0}, {0, 1}},     // top edge → right edge
        {rect.bottomRight(), {0, -1}, {-1, 0}}, // right edge → bottom edge
        {rect.bottomLeft(), {1, 0}, {0, -1}},   // bottom edge → left edge
        {rect.topLeft(), {0, 1}, {1, 0}},       // left edge → top edge
    };
    auto at = [r](const Corner &c, Step s) { return c.origin + c.a * (s.a * r) + c.b * (s.b * r); };
    path.moveTo(at(corners[3], {0, kExtent}));
    for (const Corner &c : corners) {
        path.lineTo(at(c, {kExtent, 0}));
        path.cubicTo(at(c, kC1[0]), at(c, kC1[1]), at(c, kC1[2]));
        path.lineTo(at(c, kL1));
        path.cubicTo(at(c, kC2[0]), at(c, kC2[1]), at(c, kC2[2]));
        path.cubicTo(at(c, kC3[0]), at(c, kC3[1]), at(c, kC3[2]));
    }
    path.closeSubpath();
    return path;
}

QPainterPath continuousBorder(const QRectF &rect, qreal radius, qreal lineWidth) {
    const qreal h = lineWidth / 2;
    return continuousRoundedRect(rect.adjusted(h, h, -h, -h), std::max(0.0, radius - h));
}

} // namespace ThemeKit
