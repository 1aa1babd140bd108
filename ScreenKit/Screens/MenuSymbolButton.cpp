/*
 * Draws a tool button as one centred symbol in place of the style's own painting, so the pressed
 * and disabled states show only through buttonOpacity(). The size hint and the painting both start
 * from SymbolTable::sideFor(), which keeps the symbol inside the fixed-size button.
 */
#include "ScreenKit/Screens/MenuSymbolButton.h"

#include "ThemeKit/Access/FocusRing.h"
#include "ThemeKit/HVNButtonStyle.h"
#include "ThemeKit/SymbolTable.h"

#include <QPaintEngine>
#include <QPainter>
#include <cmath>

namespace ScreenKit {

MenuSymbolButton::MenuSymbolButton(const QString &symbol, qreal size, const ThemeKit::HVNColor &color,
                                   QWidget *parent)
    : QToolButton(parent)
    , m_symbol(symbol)
    , m_size(size)
    , m_color(color) {
    setPopupMode(QToolButton::InstantPopup);
    setAutoRaise(true);
    // Tab reaches it; a click leaves the focus where it was (in the question field).
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize MenuSymbolButton::sizeHint() const {
    // Rounded up, plus 6 for at least 3 pixels of margin on each side: a symbol side of 17.2 gives
    // 18 + 6 = 24.
    const int side = int(std::ceil(ThemeKit::SymbolTable::sideFor(m_size))) + 6;
    return {side, side};
}

void MenuSymbolButton::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setOpacity(ThemeKit::buttonOpacity(isEnabled(), isDown()));
    const qreal side = ThemeKit::SymbolTable::sideFor(m_size);
    const QPixmap pm = ThemeKit::SymbolTable::pixmap(m_symbol, m_color.resolve(this), side,
                                                     p.paintEngine()->paintDevice()->devicePixelRatioF());
    if (!pm.isNull())
        p.drawPixmap(QRectF((width() - side) / 2, (height() - side) / 2, side, side), pm, pm.rect());
    // Back to full, or the focus ring would fade with a pressed button.
    p.setOpacity(1);
    ThemeKit::FocusRing::paint(p, this, QRectF(rect()), 5);
}

} // namespace ScreenKit
