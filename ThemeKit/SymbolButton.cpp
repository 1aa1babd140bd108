/*
 * Paints one symbol, centred, as a whole button, with the pressed and disabled look coming from
 * the painter's opacity. The colour is resolved at each paint, so no resolved colour is stored
 * here.
 */
#include "ThemeKit/SymbolButton.h"
#include "ThemeKit/Access/FocusRing.h"

#include "ThemeKit/HVNButtonStyle.h"
#include "ThemeKit/SymbolTable.h"

#include <QPaintEngine>
#include <QPainter>
#include <cmath>

namespace ThemeKit {

SymbolButton::SymbolButton(const QString &name, qreal size, const HVNColor &color, QWidget *parent)
    : QAbstractButton(parent)
    , m_name(name)
    , m_size(size)
    , m_color(color) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
}

void SymbolButton::setName(const QString &name) {
    if (name == m_name) return;
    m_name = name;
    update();
}

void SymbolButton::setColor(const HVNColor &color) {
    m_color = color;
    update();
}

QSize SymbolButton::sizeHint() const {
    // Size 13 gives a symbol of 16 and a button of 18, one unit spare on each side.
    const int side = int(std::ceil(SymbolTable::sideFor(m_size))) + 2;
    return {side, side};
}

void SymbolButton::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setOpacity(buttonOpacity(isEnabled(), isDown()));
    const qreal side = SymbolTable::sideFor(m_size);
    // The ratio comes from the paint engine's device, which in a redirected paint is the real
    // target and not this widget.
    const QPixmap pm = SymbolTable::pixmap(m_name, m_color.resolve(this), side,
                                           p.paintEngine()->paintDevice()->devicePixelRatioF());
    if (!pm.isNull())
        p.drawPixmap(QRectF((width() - side) / 2, (height() - side) / 2, side, side), pm, pm.rect());
    // Half the shorter side as radius makes the ring a circle on a square button.
    FocusRing::paint(p, this, QRectF(rect()), qMin(width(), height()) / 2.0);
}

} // namespace ThemeKit
