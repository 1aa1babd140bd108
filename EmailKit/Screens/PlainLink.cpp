/*
 * Draws a button as an optional symbol followed by its title, with no frame. The size hint and the
 * painting each work out the symbol's side from the font and add the same gap, so a change to one
 * must be made in the other or the title gets cut.
 */
#include "EmailKit/Screens/PlainLink.h"

#include "ThemeKit/HVN.h"
#include "ThemeKit/HVNFont.h"
#include "ThemeKit/SymbolTable.h"
#include "ThemeKit/TextStyle.h"

#include <QPainter>
#include <QtMath>

namespace EmailKit {

namespace {
constexpr int gap = 4;
}

PlainLink::PlainLink(const QString &title, const QString &symbol, QWidget *parent)
    : QAbstractButton(parent)
    , m_symbol(symbol) {
    setText(title);
    setAccessibleName(title);
    setFont(ThemeKit::textFont(ThemeKit::TextStyle::callout));
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize PlainLink::sizeHint() const {
    const QFontMetrics fm(font());
    const qreal side = ThemeKit::SymbolTable::sideFor(ThemeKit::HVNFont::pixelSizeOf(font()));
    // With a side of 13.2 the symbol takes 14 + 4 = 18; without a symbol the title starts at the
    // left edge.
    const int symbolWidth = m_symbol.isEmpty() ? 0 : qCeil(side) + gap;
    return {symbolWidth + fm.horizontalAdvance(text()) + 2, qMax(fm.height(), qCeil(side)) + 4};
}

void PlainLink::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor colour = ThemeKit::HVN::highlight().resolve(this);
    // Set before the symbol is fetched, so symbol and title fade together while pressed.
    if (isDown()) colour.setAlphaF(0.6);
    qreal x = 0;
    if (!m_symbol.isEmpty()) {
        const qreal side = ThemeKit::SymbolTable::sideFor(ThemeKit::HVNFont::pixelSizeOf(font()));
        // The screen's pixel ratio is passed along to keep the symbol sharp on high-density
        // displays.
        const QPixmap pm = ThemeKit::SymbolTable::pixmap(m_symbol, colour, side, devicePixelRatioF());
        p.drawPixmap(QPointF(0, (height() - side) / 2), pm);
        x = side + gap;
    }
    p.setFont(font());
    p.setPen(colour);
    p.drawText(QRectF(x, 0, width() - x, height()), Qt::AlignLeft | Qt::AlignVCenter, text());
}

} // namespace EmailKit
