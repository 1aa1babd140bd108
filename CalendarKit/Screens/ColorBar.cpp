/*
 * Paints a bar of fixed width that stretches to the height its layout gives it, in a colour that
 * can be changed later.
 */
#include "CalendarKit/Screens/ColorBar.h"

#include "ThemeKit/ContinuousCorners.h"

#include <QPainter>

namespace CalendarKit {

ColorBar::ColorBar(int width, qreal radius, const ThemeKit::HVNColor &fill, QWidget *parent)
    : QWidget(parent)
    , m_radius(radius)
    , m_fill(fill) {
    setFixedWidth(width);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
}

void ColorBar::setFill(const ThemeKit::HVNColor &fill) {
    m_fill = fill;
    update();
}

void ColorBar::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor c = m_fill.resolve(this);
    // A radius of zero or less means square corners, so the plain rectangle is filled without
    // building a path.
    if (m_radius <= 0)
        p.fillRect(rect(), c);
    else
        p.fillPath(ThemeKit::continuousRoundedRect(rect(), m_radius), c);
}

} // namespace CalendarKit
