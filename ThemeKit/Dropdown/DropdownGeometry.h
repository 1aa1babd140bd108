#pragma once
// Where a drop-down panel goes, in screen coordinates with y growing downwards. It opens away from
// the edge the anchor sits on: below an icon in a top bar (5 pixels under the anchor, or under the
// top of the visible area when the anchor lies above it), above one in a bottom bar, beside one in
// a left or right bar. Across, it is centred on the anchor but kept 10 pixels inside the visible
// area. Below a top-bar icon it is at most as tall as the room down to 10 pixels above the visible
// area's bottom, yet never less than 160; on the other edges it never leaves the visible area.
#include <QRectF>
#include <optional>

namespace ThemeKit {

struct DropdownGeometry {
    enum class Edge { top, bottom, left, right };

    Edge edge = Edge::top; // the edge of the screen the anchor's bar is on
    qreal top = 0;         // the panel's top edge; left and right: the highest it wants to sit
    qreal bottom = 0;      // bottom: the panel's bottom edge; left and right: the lowest it may reach
    qreal maxHeight = 0;   // the tallest the panel may be
    qreal x = 0;           // the panel's left edge

    // `visible` is the screen's available area; without one the anchor itself stands in.
    static DropdownGeometry compute(const QRectF &anchor, const std::optional<QRectF> &visible, qreal width);
    // Which edge an anchor's bar is on: the side of the visible area it lies beyond; an anchor
    // inside it (a button in a window, or a pointer on a bar the desktop doesn't reserve room
    // for) counts as bottom when it has too little room below and more above, else as top.
    static Edge edgeOf(const QRectF &anchor, const QRectF &visible);
    // The panel's frame for a content height (at least one pixel, whole pixels); the edge at the
    // anchor stays put as the height changes.
    QRectF frame(qreal width, qreal height) const;

    bool operator==(const DropdownGeometry &) const = default;
};

} // namespace ThemeKit
