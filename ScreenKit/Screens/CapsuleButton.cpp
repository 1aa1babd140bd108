/*
 * Lays out and paints a flat button made of an optional symbol, a label and a count badge, in that
 * order. Setters store a value and then ask for a new layout, a repaint or both. sizeHint() and
 * paintEvent() both rest on contentWidth(), symbolSide() and badgeWidth(), so a change to the
 * drawing order or spacing has to be matched in contentWidth().
 */
#include "ScreenKit/Screens/CapsuleButton.h"

#include "ThemeKit/Access/FocusRing.h"
#include "ThemeKit/ContinuousCorners.h"
#include "ThemeKit/HVN.h"
#include "ThemeKit/HVNFont.h"
#include "ThemeKit/SymbolTable.h"

#include <QPainter>
#include <QtMath>

namespace ScreenKit {

CapsuleButton::CapsuleButton(QWidget *parent)
    : QAbstractButton(parent)
    , m_font(ThemeKit::HVNFont::sans(11.5, QFont::Medium))
    , m_fg(ThemeKit::HVN::muted()) {
    setCursor(Qt::ArrowCursor);
    // Tab reaches it; a click leaves the focus where it was (in the question field).
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_Hover);
}

void CapsuleButton::setSymbol(const QString &name) {
    m_symbol = name;
    updateGeometry();
    update();
}

void CapsuleButton::setLabelFont(qreal size, QFont::Weight weight) {
    m_font = ThemeKit::HVNFont::sans(size, weight);
    // Kept apart from m_font because symbolSide() falls back on it when no symbol size is set.
    m_fontSize = size;
    updateGeometry();
    update();
}

void CapsuleButton::setSymbolSize(qreal size) {
    m_symbolSize = size;
    updateGeometry();
}

void CapsuleButton::setForeground(const ThemeKit::HVNColor &color) {
    m_fg = color;
    update();
}

void CapsuleButton::setFill(const ThemeKit::HVNColor &fill) {
    m_fill = fill;
    update();
}

void CapsuleButton::setHoverFill(const ThemeKit::HVNColor &fill) {
    m_hoverFill = fill;
    update();
}

void CapsuleButton::setRadius(qreal radius) {
    m_radius = radius;
    update();
}

void CapsuleButton::setPadding(qreal across, qreal upDown) {
    m_padX = across;
    m_padY = upDown;
    updateGeometry();
}

void CapsuleButton::setSpacing(qreal spacing) {
    m_spacing = spacing;
    updateGeometry();
}

void CapsuleButton::setFixedShape(int width, int height) {
    // A value of 0 or less leaves that side to be worked out from the content.
    m_fixedW = width;
    m_fixedH = height;
    updateGeometry();
}

void CapsuleButton::setBadge(int count, const ThemeKit::HVNColor &fill) {
    // A count of 0 or less hides the badge and takes its width out of the layout.
    m_badge = count;
    m_badgeFill = fill;
    updateGeometry();
    update();
}

void CapsuleButton::setDisabledOpacity(qreal opacity) {
    m_disabledOpacity = opacity;
    update();
}

qreal CapsuleButton::symbolSide() const {
    if (m_symbol.isEmpty()) return 0;
    // The size as asked: a fractional one is held by the font in points, with no pixel size.
    return ThemeKit::SymbolTable::sideFor(m_symbolSize > 0 ? m_symbolSize : m_fontSize);
}

QFont CapsuleButton::badgeFont() const {
    return ThemeKit::HVNFont::sans(10.5, QFont::Bold);
}

qreal CapsuleButton::badgeWidth() const {
    if (m_badge <= 0) return 0;
    const qreal text = QFontMetricsF(badgeFont()).horizontalAdvance(QString::number(m_badge));
    // The floor of 17 equals the badge's height, so a narrow digit gives a circle: text 6 wide
    // gives 17, text 14 wide gives 24.
    return qMax<qreal>(17, text + 10);
}

qreal CapsuleButton::contentWidth() const {
    const QFontMetricsF fm(m_font);
    qreal w = 0;
    int items = 0;
    if (!m_symbol.isEmpty()) {
        w += symbolSide();
        ++items;
    }
    if (!text().isEmpty()) {
        w += fm.horizontalAdvance(text());
        ++items;
    }
    if (m_badge > 0) {
        w += badgeWidth();
        ++items;
    }
    // Gaps stand between items: a 12-wide symbol and a 40-wide label with spacing 5 make 57. qMax
    // keeps an empty button from counting −1 gaps.
    return w + m_spacing * qMax(0, items - 1);
}

QSize CapsuleButton::sizeHint() const {
    const QFontMetricsF fm(m_font);
    // The tallest item sets the height; 17 is the badge height that paintEvent() draws.
    const qreal contentH =
        qMax(text().isEmpty() ? 0 : fm.height(), qMax(symbolSide(), m_badge > 0 ? 17.0 : 0.0));
    const int w = m_fixedW > 0 ? m_fixedW : qCeil(contentWidth() + 2 * m_padX);
    const int h = m_fixedH > 0 ? m_fixedH : qCeil(contentH + 2 * m_padY);
    return {w, h};
}

void CapsuleButton::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Set before the first fill, so it dims background, content and badge alike.
    if (!isEnabled()) p.setOpacity(m_disabledOpacity);
    const QRectF r = rect();
    // A negative radius stands for half the height: 26 high gives 13, a full capsule.
    const qreal radius = m_radius < 0 ? r.height() / 2 : m_radius;
    // The hover fill replaces the normal one and needs an enabled button; when the chosen colour
    // is invalid, no background is painted.
    const ThemeKit::HVNColor &fill = m_hover && isEnabled() && m_hoverFill.isValid() ? m_hoverFill : m_fill;
    if (fill.isValid()) p.fillPath(ThemeKit::continuousRoundedRect(r, radius), fill.resolve(this));

    const QColor fg = m_fg.resolve(this);
    // With a fixed width the content is centred; otherwise it starts at the padding sizeHint()
    // added.
    qreal x = m_fixedW > 0 ? (r.width() - contentWidth()) / 2 : m_padX;
    if (!m_symbol.isEmpty()) {
        const qreal side = symbolSide();
        const QPixmap pm =
            ThemeKit::SymbolTable::pixmap(m_symbol, fg, side, devicePixelRatioF(), m_font.weight());
        p.drawPixmap(QPointF(x, (r.height() - side) / 2), pm);
        x += side + m_spacing;
    }
    if (!text().isEmpty()) {
        p.setFont(m_font);
        p.setPen(fg);
        const qreal tw = QFontMetricsF(m_font).horizontalAdvance(text());
        // The extra 1 is slack against rounding; x moves on by tw alone, as contentWidth() counts
        // it.
        p.drawText(QRectF(x, 0, tw + 1, r.height()), Qt::AlignVCenter | Qt::AlignLeft, text());
        x += tw + m_spacing;
    }
    if (m_badge > 0) {
        const QRectF badge(x, (r.height() - 17) / 2, badgeWidth(), 17);
        p.fillPath(ThemeKit::continuousRoundedRect(badge, 8.5), m_badgeFill.resolve(this));
        p.setFont(badgeFont());
        p.setPen(Qt::white);
        p.drawText(badge, Qt::AlignCenter, QString::number(m_badge));
    }
    ThemeKit::FocusRing::paint(p, this, r, radius);
}

void CapsuleButton::enterEvent(QEnterEvent *event) {
    m_hover = true;
    update();
    QAbstractButton::enterEvent(event);
}

void CapsuleButton::leaveEvent(QEvent *event) {
    m_hover = false;
    update();
    QAbstractButton::leaveEvent(event);
}

} // namespace ScreenKit
