/*
 * Draws a push button by hand on top of QAbstractButton, which supplies the text, the click
 * handling and the down state. The constructor's font feeds both sizeHint() and paintEvent(),
 * which measure title and symbol the same way, so a change to one measure needs the other. Setters
 * and hover handlers only store state and ask for a repaint, the setters for a new layout too.
 */
#include "ThemeKit/ActionButton.h"

#include "ThemeKit/Access/FocusRing.h"
#include "ThemeKit/ContinuousCorners.h"
#include "ThemeKit/HVN.h"
#include "ThemeKit/HVNButtonStyle.h"
#include "ThemeKit/HVNFont.h"
#include "ThemeKit/SymbolTable.h"

#include <QPaintEngine>
#include <QPainter>
#include <cmath>

namespace ThemeKit {

namespace {
constexpr qreal kGap = 6;
}

ActionButton::ActionButton(const QString &text, Kind kind, QWidget *parent)
    : QAbstractButton(parent)
    , m_kind(kind) {
    // No fixed accessible name: a screen reader reads the text, so a new text is heard.
    setText(text);
    setFont(HVNFont::sans(13, kind == Kind::prominent ? QFont::Medium : QFont::Normal));
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    setFocusPolicy(Qt::StrongFocus);
}

void ActionButton::setSymbol(const QString &name) {
    m_symbol = name;
    // The symbol's side and gap count in sizeHint(), so a repaint alone would leave the old width;
    // an empty name takes both away.
    updateGeometry();
    update();
}

void ActionButton::setControlSize(Size size) {
    m_size = size;
    updateGeometry();
    update();
}

QSize ActionButton::sizeHint() const {
    const QFontMetricsF fm(font());
    const bool large = m_size == Size::large;
    // Rounded up so the title is not cut: a 40.3 wide title without a symbol gives 60.3 at regular
    // size, so 61 by 24.
    qreal w = fm.horizontalAdvance(text()) + 2 * (large ? 16 : 10);
    if (!m_symbol.isEmpty()) w += SymbolTable::sideFor(HVNFont::pixelSizeOf(font())) + kGap;
    return {int(std::ceil(w)), large ? 32 : 24};
}

void ActionButton::enterEvent(QEnterEvent *event) {
    m_hover = true;
    update();
    QAbstractButton::enterEvent(event);
}

void ActionButton::leaveEvent(QEvent *event) {
    m_hover = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void ActionButton::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(buttonOpacity(isEnabled(), isDown()));
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal radius = m_size == Size::large ? 8 : 6;
    const bool prominent = m_kind == Kind::prominent;
    QColor fill = prominent ? HVN::highlight().resolve(this) : HVN::surface().resolve(this);
    if (m_hover && isEnabled()) fill = HVN::isDark(this) ? fill.lighter(112) : fill.darker(106);
    p.fillPath(continuousRoundedRect(r, radius), fill);
    if (!prominent) {
        p.setPen(QPen(HVN::line().resolve(this), 1));
        p.drawPath(continuousBorder(QRectF(rect()), radius, 1));
    }
    // The ring is painted at full opacity even when the button is dimmed; restore() brings the
    // dimming back for the symbol and title.
    p.save();
    p.setOpacity(1);
    FocusRing::paint(p, this, QRectF(rect()), radius);
    p.restore();

    const QColor ink = prominent ? HVN::onHighlight().resolve(this) : HVN::ink().resolve(this);
    const QFontMetricsF fm(font());
    const qreal side = m_symbol.isEmpty() ? 0 : SymbolTable::sideFor(HVNFont::pixelSizeOf(font()));
    const qreal content = fm.horizontalAdvance(text()) + (side > 0 ? side + kGap : 0);
    // Symbol and title are centred as one: at width 100, a 14 symbol, the gap and a 40 title make
    // 60, so the symbol starts at 20 and the title at 40.
    qreal x = (width() - content) / 2;
    if (side > 0) {
        const QPixmap pm =
            SymbolTable::pixmap(m_symbol, ink, side, p.paintEngine()->paintDevice()->devicePixelRatioF());
        p.drawPixmap(QRectF(x, (height() - side) / 2, side, side), pm, pm.rect());
        x += side + kGap;
    }
    p.setPen(ink);
    p.setFont(font());
    p.drawText(QRectF(x, 0, width() - x, height()), Qt::AlignLeft | Qt::AlignVCenter, text());
}

} // namespace ThemeKit
