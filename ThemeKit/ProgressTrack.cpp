/*
 * Paints a faint track and, over it, a fill as wide as the clamped value's share of the widget.
 */
#include "ThemeKit/ProgressTrack.h"

#include "ThemeKit/HVN.h"

#include <QPainter>
#include <algorithm>

namespace ThemeKit {

ProgressTrack::ProgressTrack(QWidget *parent)
    : QWidget(parent) {
    setFixedHeight(6);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void ProgressTrack::setValue(double value) {
    value = std::clamp(value, 0.0, 1.0);
    if (value == m_value) return;
    m_value = value;
    update();
}

void ProgressTrack::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const QRectF r = rect();
    const qreal radius = r.height() / 2;
    p.setBrush(HVN::ink().opacity(0.1).resolve(this));
    p.drawRoundedRect(r, radius, radius);
    // Must come before the minimum width below, which would show a dot at zero.
    if (m_value <= 0) return;
    p.setBrush(HVN::highlight().resolve(this));
    // At 120 wide, 0.01 gives 1.2, raised to the height of 6 so the ends stay round.
    p.drawRoundedRect(QRectF(r.left(), r.top(), std::max(r.height(), r.width() * m_value), r.height()),
                      radius, radius);
}

} // namespace ThemeKit
