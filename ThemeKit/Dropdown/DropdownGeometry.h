#pragma once
// Where a drop-down panel goes, in screen coordinates with y growing downwards: 5 pixels below the
// anchor rectangle (or below the top of the visible area when the anchor lies above it, as a top
// bar's icon does), centred under the anchor but kept 10 pixels inside the visible area, at most
// as tall as the room down to 10 pixels above the visible area's bottom, yet never less than 160.
#include <QRectF>
#include <optional>

namespace ThemeKit {

struct DropdownGeometry {
    qreal top = 0;       // the panel's top edge
    qreal maxHeight = 0; // the tallest the panel may be
    qreal x = 0;         // the panel's left edge

    // `visible` is the screen's available area; without one the anchor itself stands in.
    static DropdownGeometry compute(const QRectF &anchor, const std::optional<QRectF> &visible, qreal width);
    // The panel's frame for a content height (at least one pixel, whole pixels).
    QRectF frame(qreal width, qreal height) const;

    bool operator==(const DropdownGeometry &) const = default;
};

} // namespace ThemeKit
