#include "ThemeKit/FocusRing.h"

#include "ThemeKit/ContinuousCorners.h"
#include "ThemeKit/HVN.h"

#include <QPainter>
#include <QWidget>

namespace ThemeKit::FocusRing {

namespace {
QPen pen(const QWidget *widget) {
    return QPen(HVN::accent().opacity(0.8).resolve(widget), width);
}
} // namespace

void paint(QPainter &painter, const QWidget *widget, const QRectF &rect, qreal radius) {
    if (!widget || !widget->hasFocus()) return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(1);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(pen(widget));
    if (radius > 0)
        painter.drawPath(continuousBorder(rect, radius, width));
    else
        painter.drawRect(rect.adjusted(width / 2, width / 2, -width / 2, -width / 2));
    painter.restore();
}

void paint(QPainter &painter, const QWidget *widget, const QPainterPath &outline) {
    if (!widget || !widget->hasFocus()) return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(1);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(pen(widget));
    painter.drawPath(outline);
    painter.restore();
}

} // namespace ThemeKit::FocusRing
