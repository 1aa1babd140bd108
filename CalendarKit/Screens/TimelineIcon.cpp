/*
 * Paints a disc, a ring and a symbol, in that order, from the four values that set stores; set
 * then calls update, so they appear at the next paint.
 */
#include "CalendarKit/Screens/TimelineIcon.h"

#include "ThemeKit/HVN.h"
#include "ThemeKit/SymbolTable.h"

#include <QPaintEngine>
#include <QPainter>

namespace CalendarKit {

using namespace ThemeKit;

namespace {
constexpr int kSide = 32;
}

TimelineIcon::TimelineIcon(QWidget *parent)
    : QWidget(parent) {
    setFixedSize(kSide, kSide);
}

void TimelineIcon::set(const QString &symbol, const HVNColor &fill, const HVNColor &tint, qreal opacity) {
    m_symbol = symbol;
    m_fill = fill;
    m_tint = tint;
    m_opacity = opacity;
    update();
}

void TimelineIcon::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    p.setOpacity(m_opacity);
    const QRectF r(0, 0, kSide, kSide);
    if (m_fill.isValid()) {
        p.setPen(Qt::NoPen);
        p.setBrush(m_fill.resolve(this));
        p.drawEllipse(r);
    }
    p.setPen(QPen(HVN::line().resolve(this), 1));
    p.setBrush(Qt::NoBrush);
    // The pen is 1 wide and centred on its path, so a circle from 0.5 to 31.5 puts the outer edge
    // at 0 and 32, inside the widget and unclipped.
    p.drawEllipse(r.adjusted(0.5, 0.5, -0.5, -0.5));
    // Without a valid tint the icon ends here, as a bare circle.
    if (!m_tint.isValid()) return;
    const qreal side = SymbolTable::sideFor(13);
    const QPixmap pm =
        SymbolTable::pixmap(m_symbol, m_tint.resolve(this), side,
                            p.paintEngine()->paintDevice()->devicePixelRatioF(), QFont::DemiBold);
    if (!pm.isNull()) p.drawPixmap(QRectF((kSide - side) / 2, (kSide - side) / 2, side, side), pm, pm.rect());
}

} // namespace CalendarKit
