#include "ThemeKit/Dropdown/DropdownGeometry.h"

#include <algorithm>
#include <cmath>

namespace ThemeKit {

namespace {
constexpr qreal kGap = 5;     // between the anchor and the panel
constexpr qreal kMargin = 10; // between the panel and the visible area's edges
constexpr qreal kLeast = 160; // below a top bar, the panel may always be this tall

// Centred on `centre`, kept inside [low + margin, high - margin]; the high limit is applied last
// and wins when the room is too narrow for both.
qreal centredWithin(qreal centre, qreal size, qreal low, qreal high) {
    qreal start = centre - size / 2;
    start = std::max(start, low + kMargin);
    return std::min(high - kMargin - size, start);
}
} // namespace

DropdownGeometry::Edge DropdownGeometry::edgeOf(const QRectF &anchor, const QRectF &v) {
    const QPointF c = anchor.center();
    if (c.y() < v.top()) return Edge::top;
    if (c.y() > v.bottom()) return Edge::bottom;
    if (c.x() < v.left()) return Edge::left;
    if (c.x() > v.right()) return Edge::right;
    const qreal below = v.bottom() - anchor.bottom() - kGap - kMargin;
    const qreal above = anchor.top() - v.top() - kGap - kMargin;
    return below < kLeast && above > below ? Edge::bottom : Edge::top;
}

DropdownGeometry DropdownGeometry::compute(const QRectF &anchor, const std::optional<QRectF> &visible,
                                           qreal width) {
    const QRectF v = visible.value_or(anchor);
    DropdownGeometry g;
    g.edge = edgeOf(anchor, v);
    switch (g.edge) {
    case Edge::top:
        g.top = std::max(anchor.bottom(), v.top()) + kGap;
        g.maxHeight = std::max(kLeast, v.bottom() - g.top - kMargin);
        g.x = centredWithin(anchor.center().x(), width, v.left(), v.right());
        break;
    case Edge::bottom:
        g.bottom = std::min(anchor.top(), v.bottom()) - kGap;
        g.maxHeight = std::max<qreal>(1, g.bottom - v.top() - kMargin);
        g.x = centredWithin(anchor.center().x(), width, v.left(), v.right());
        break;
    case Edge::left:
    case Edge::right:
        // Level with the anchor, moved up as far as the content needs to stay on the screen.
        g.top = std::max(anchor.top(), v.top() + kMargin);
        g.bottom = v.bottom() - kMargin;
        g.maxHeight = std::max<qreal>(1, g.bottom - (v.top() + kMargin));
        if (g.edge == Edge::left)
            g.x = std::min(std::max(anchor.right(), v.left()) + kGap, v.right() - kMargin - width);
        else
            g.x = std::max(std::min(anchor.left(), v.right()) - kGap - width, v.left() + kMargin);
        break;
    }
    return g;
}

QRectF DropdownGeometry::frame(qreal width, qreal height) const {
    const qreal h = std::max<qreal>(std::ceil(height), 1);
    switch (edge) {
    case Edge::top:
        return {x, top, width, h};
    case Edge::bottom:
        return {x, bottom - h, width, h};
    case Edge::left:
    case Edge::right:
        return {x, std::max(std::min(top, bottom - h), bottom - maxHeight), width, h};
    }
    return {x, top, width, h};
}

} // namespace ThemeKit
