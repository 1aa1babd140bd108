/*
 * Paints a rounded panel behind its child widgets. The setters only store a colour and ask for a
 * repaint; colours are resolved against the widget at paint time.
 */
#include "ScreenKit/Screens/FilledBox.h"

#include "ThemeKit/ContinuousCorners.h"

#include <QPainter>

namespace ScreenKit {

FilledBox::FilledBox(qreal radius, const ThemeKit::HVNColor &fill, QWidget *parent)
    : QWidget(parent)
    , m_radius(radius)
    , m_fill(fill) {}

void FilledBox::setFill(const ThemeKit::HVNColor &fill) {
    m_fill = fill;
    update();
}

void FilledBox::setBorder(const ThemeKit::HVNColor &border) {
    m_border = border;
    update();
}

void FilledBox::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = rect();
    // A box 28 high with a negative radius gets 14.
    const qreal radius = m_radius < 0 ? r.height() / 2 : m_radius;
    // An invalid colour skips its part of the drawing.
    if (m_fill.isValid()) p.fillPath(ThemeKit::continuousRoundedRect(r, radius), m_fill.resolve(this));
    if (m_border.isValid()) {
        p.setPen(QPen(m_border.resolve(this), 1));
        p.drawPath(ThemeKit::continuousBorder(r, radius, 1));
    }
}

} // namespace ScreenKit
