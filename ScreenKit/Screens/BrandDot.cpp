/*
 * Paints a filled circle with a white symbol centred on it, in a widget fixed to the circle's
 * size.
 */
#include "ScreenKit/Screens/BrandDot.h"

#include "ScreenKit/Screens/Brand.h"
#include "ThemeKit/SymbolTable.h"

#include <QPainter>
#include <QtMath>

namespace ScreenKit {

BrandDot::BrandDot(qreal size, QWidget *parent)
    : QWidget(parent)
    , m_size(size) {
    // Relies on m_size, which the initialiser list has already set.
    setFixedSize(sizeHint());
}

QSize BrandDot::sizeHint() const {
    // Rounded up so a fractional circle isn't cut: 22.5 gives 23.
    return {qCeil(m_size), qCeil(m_size)};
}

void BrandDot::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Brand::gradient().resolve(this));
    p.drawEllipse(QRectF(0, 0, m_size, m_size));
    const qreal side = ThemeKit::SymbolTable::sideFor(m_size * 0.5);
    const QPixmap pm = ThemeKit::SymbolTable::pixmap(QStringLiteral("sparkles"), Qt::white, side,
                                                     devicePixelRatioF(), QFont::Bold);
    // At size 22, a side of 12 leaves 5 around it.
    p.drawPixmap(QPointF((m_size - side) / 2, (m_size - side) / 2), pm);
}

} // namespace ScreenKit
