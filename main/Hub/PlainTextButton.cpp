#include "main/Hub/PlainTextButton.h"

#include "ThemeKit/Access/FocusRing.h"
#include "ThemeKit/HVNFont.h"
#include "ThemeKit/SymbolTable.h"

#include <QPainter>

using namespace ThemeKit;

namespace Halvenor {

namespace {
constexpr int symbolSide = 11;
constexpr int symbolGap = 5;
} // namespace

PlainTextButton::PlainTextButton(const QString &title, const HVNColor &color, qreal fontSize,
                                 const QString &symbol, QWidget *parent)
    : QAbstractButton(parent)
    , m_color(color)
    , m_symbol(symbol) {
    setText(title);
    setAccessibleName(title);
    setCursor(Qt::PointingHandCursor);
    setFont(HVNFont::mono(fontSize, QFont::Medium));
}

QSize PlainTextButton::sizeHint() const {
    const QFontMetrics fm(font());
    const int symbol = m_symbol.isEmpty() ? 0 : symbolSide + symbolGap;
    return {fm.horizontalAdvance(text().toUpper()) + symbol + 2, fm.height() + 4};
}

void PlainTextButton::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor c = m_color.resolve(this);
    p.setPen(c);
    p.setFont(font());
    int x = 0;
    if (!m_symbol.isEmpty()) {
        p.drawPixmap(QPointF(0, (height() - symbolSide) / 2.0),
                     SymbolTable::pixmap(m_symbol, c, symbolSide, devicePixelRatioF()));
        x = symbolSide + symbolGap;
    }
    p.drawText(QRect(x, 0, width() - x, height()), Qt::AlignVCenter | Qt::AlignLeft, text().toUpper());
    if (hasFocus() && FocusRing::keyboardInUse()) {
        // No room for the two-line ring around bare text: one solid line in the text's own colour,
        // which already stands out from the page as the text does. Like the ring, only while the
        // keyboard is in use: not on a pop-up opened by a click.
        p.setPen(QPen(c, 1));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
    }
}

} // namespace Halvenor
