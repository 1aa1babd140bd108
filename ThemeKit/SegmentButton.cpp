/*
 * Draws a checkable button as a symbol and a title centred together. The checked state picks the
 * lifted surface with its border and the stronger ink, and a press on an unchecked segment gives a
 * faint wash. The class only reports and paints its state; which segment is checked is settled by
 * its owner.
 */
#include "ThemeKit/SegmentButton.h"
#include "ThemeKit/Access/FocusRing.h"

#include "ThemeKit/ContinuousCorners.h"
#include "ThemeKit/HVN.h"
#include "ThemeKit/HVNFont.h"
#include "ThemeKit/SymbolTable.h"

#include <QPaintEngine>
#include <QPainter>
#include <cmath>

namespace ThemeKit {

namespace {
constexpr qreal kGap = 5, kPad = 12;
}

SegmentButton::SegmentButton(const QString &text, const QString &symbol, QWidget *parent)
    : QAbstractButton(parent)
    , m_symbol(symbol) {
    // No fixed accessible name: a screen reader reads the text, so a new text is heard.
    setText(text);
    setCheckable(true);
    setFont(HVNFont::sans(13, QFont::Medium));
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize SegmentButton::sizeHint() const {
    const QFontMetricsF fm(font());
    // At font size 13 the symbol is 16 wide, so the width is the title plus 16 + 5 + 24: a title
    // of 40.3 gives 85.3, rounded up to 86 so the text is not cut.
    const qreal w = fm.horizontalAdvance(text()) + SymbolTable::sideFor(13) + kGap + 2 * kPad;
    return {int(std::ceil(w)), 24};
}

QSize SegmentButton::minimumSizeHint() const {
    return sizeHint();
}

void SegmentButton::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    const QRectF r = QRectF(rect()).adjusted(1, 1, -1, -1);
    if (isChecked()) {
        p.fillPath(continuousRoundedRect(r, 5), HVN::surface().resolve(this));
        p.setPen(QPen(HVN::line().resolve(this), 1));
        p.drawPath(continuousBorder(r, 5, 1));
    } else if (isDown()) {
        p.fillPath(continuousRoundedRect(r, 5), HVN::ink().opacity(0.06).resolve(this));
    }
    const QColor ink = isChecked() ? HVN::ink().resolve(this) : HVN::muted().resolve(this);
    const QFontMetricsF fm(font());
    const qreal side = SymbolTable::sideFor(13);
    const qreal content = side + kGap + fm.horizontalAdvance(text());
    qreal x = (width() - content) / 2;
    const QPixmap pm =
        SymbolTable::pixmap(m_symbol, ink, side, p.paintEngine()->paintDevice()->devicePixelRatioF());
    if (!pm.isNull()) p.drawPixmap(QRectF(x, (height() - side) / 2, side, side), pm, pm.rect());
    // The symbol's place is kept even when its name is unknown and nothing was drawn, so the title
    // stays where sizeHint() counted it.
    x += side + kGap;
    p.setPen(ink);
    p.setFont(font());
    p.drawText(QRectF(x, 0, width() - x, height()), Qt::AlignLeft | Qt::AlignVCenter, text());
    FocusRing::paint(p, this, r, 5);
}

} // namespace ThemeKit
