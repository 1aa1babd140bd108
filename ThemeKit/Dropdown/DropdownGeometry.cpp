#include "ThemeKit/Dropdown/DropdownGeometry.h"

#include <algorithm>
#include <cmath>

namespace ThemeKit {

DropdownGeometry DropdownGeometry::compute(const QRectF &anchor, const std::optional<QRectF> &visible,
                                           qreal width) {
    const QRectF v = visible.value_or(anchor);
    DropdownGeometry g;
    g.top = std::max(anchor.bottom(), v.top()) + 5;
    g.maxHeight = std::max<qreal>(160, v.bottom() - g.top - 10);
    qreal x = anchor.center().x() - width / 2;
    x = std::max(x, v.left() + 10);
    // Applied last: on a screen too narrow for both margins the right one wins.
    x = std::min(v.right() - 10 - width, x);
    g.x = x;
    return g;
}

QRectF DropdownGeometry::frame(qreal width, qreal height) const {
    return {x, top, width, std::max<qreal>(std::ceil(height), 1)};
}

} // namespace ThemeKit
