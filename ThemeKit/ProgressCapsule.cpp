/*
 * Paints the track over the whole widget, then the fill from its left edge; setProgress() clamps
 * the value and repaints only on a change.
 */
#include "ThemeKit/ProgressCapsule.h"

#include "ThemeKit/ContinuousCorners.h"
#include "ThemeKit/HVN.h"

#include <QPainter>
#include <algorithm>

namespace ThemeKit {

ProgressCapsule::ProgressCapsule(QWidget *parent)
    : QWidget(parent) {
    setFixedHeight(thickness);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void ProgressCapsule::setProgress(double progress) {
    progress = std::clamp(progress, 0.0, 1.0);
    if (progress == m_progress) return;
    m_progress = progress;
    update();
}

qreal ProgressCapsule::fillWidth() const {
    // At 100 wide, progress 0.02 would give 2 and is raised to 4.
    return std::max<qreal>(thickness, width() * m_progress);
}

void ProgressCapsule::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal radius = height() / 2.0;
    const QRectF track = rect();
    p.fillPath(continuousRoundedRect(track, radius), HVN::line().resolve(this));
    // On a widget narrower than the minimum fill, this keeps the fill within the track.
    const QRectF fill(track.x(), track.y(), std::min(fillWidth(), track.width()), track.height());
    p.fillPath(continuousRoundedRect(fill, radius), HVN::highlight().resolve(this));
}

} // namespace ThemeKit
