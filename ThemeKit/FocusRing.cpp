/*
 * Draws a two-line focus ring inside a control's outline, and nothing when the widget is null or
 * lacks the focus. Both overloads set the painter up through begin and restore it at the end, so
 * the caller's pen, clip and opacity come back unchanged.
 */
#include "ThemeKit/FocusRing.h"

#include "ThemeKit/ContinuousCorners.h"
#include "ThemeKit/HVN.h"

#include <QPainter>
#include <QWidget>

namespace ThemeKit::FocusRing {

namespace {
// Saves the painter, so whoever calls this must restore it. Opacity goes back to 1 so that a
// control painted dimmed still gets a full-strength ring.
void begin(QPainter &painter) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(1);
    painter.setBrush(Qt::NoBrush);
}
} // namespace

void paint(QPainter &painter, const QWidget *widget, const QRectF &rect, qreal radius) {
    if (!widget || !widget->hasFocus()) return;
    begin(painter);
    const QColor outer = HVN::highlight().resolve(widget);
    const QColor inner = HVN::onHighlight().resolve(widget);
    if (radius > 0) {
        painter.setPen(QPen(outer, width));
        painter.drawPath(continuousBorder(rect, radius, width));
        painter.setPen(QPen(inner, innerWidth));
        const QRectF in = rect.adjusted(width, width, -width, -width);
        // The inner line's corners shrink with its rectangle; a radius below 2 would turn negative
        // without the limit.
        painter.drawPath(continuousBorder(in, std::max(0.0, radius - width), innerWidth));
    } else {
        painter.setPen(QPen(outer, width));
        painter.drawRect(rect.adjusted(width / 2, width / 2, -width / 2, -width / 2));
        painter.setPen(QPen(inner, innerWidth));
        // A pen straddles its path, so 2 + 0.5 puts the inner line exactly between 2 and 3 pixels
        // from the edge.
        const qreal at = width + innerWidth / 2;
        painter.drawRect(rect.adjusted(at, at, -at, -at));
    }
    painter.restore();
}

void paint(QPainter &painter, const QWidget *widget, const QPainterPath &outline) {
    if (!widget || !widget->hasFocus()) return;
    begin(painter);
    // Both lines inside the outline: doubled pens clipped to it, the wider one under.
    painter.setClipPath(outline, Qt::IntersectClip);
    // Clipping keeps half of each pen: 6 wide leaves 3 pixels inside, then 4 wide covers the outer
    // 2, leaving 1 of the first colour.
    painter.setPen(QPen(HVN::onHighlight().resolve(widget), 2 * (width + innerWidth)));
    painter.drawPath(outline);
    painter.setPen(QPen(HVN::highlight().resolve(widget), 2 * width));
    painter.drawPath(outline);
    painter.restore();
}

} // namespace ThemeKit::FocusRing
