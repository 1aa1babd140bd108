/*
 * Draws a quick action as a custom button and animates its press. The pressed and released signals
 * start the animation, each step stores a new m_scale and asks for a repaint, and paintEvent()
 * scales the whole drawing by it. The size hint and the painting use the same numbers (10 margin,
 * 20 icon box, 9 gap), so a change to one needs the other.
 */
#include "ScreenKit/Screens/ActionTile.h"

#include "ScreenKit/Screens/Brand.h"
#include "ThemeKit/Access/FocusRing.h"
#include "ThemeKit/ContinuousCorners.h"
#include "ThemeKit/HVN.h"
#include "ThemeKit/HVNFont.h"
#include "ThemeKit/SymbolTable.h"

#include <QPainter>

namespace ScreenKit {

namespace {

QFont titleFont() {
    return ThemeKit::HVNFont::sans(12.5, QFont::DemiBold);
}

QFont detailFont() {
    return ThemeKit::HVNFont::sans(11, QFont::Normal);
}

} // namespace

ActionTile::ActionTile(const QuickAction &action, QWidget *parent)
    : QAbstractButton(parent)
    , m_action(action) {
    setText(action.title);
    // Tab reaches it; a click leaves the focus where it was (in the question field).
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_press.setDuration(120);
    m_press.setEasingCurve(QEasingCurve::OutQuad);
    connect(&m_press, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_scale = v.toReal();
        update();
    });
    connect(this, &QAbstractButton::pressed, this, [this] { animateTo(0.97); });
    // Also emitted when the held pointer slides off the tile, so it grows back without a click.
    connect(this, &QAbstractButton::released, this, [this] { animateTo(1); });
}

QSize ActionTile::sizeHint() const {
    // Two text lines, 1 between them and 8 above and below.
    const int h = QFontMetrics(titleFont()).height() + 1 + QFontMetrics(detailFont()).height() + 16;
    return {10 + 20 + 9 + 80 + 10, h};
}

QSize ActionTile::minimumSizeHint() const {
    // The width may shrink far below the text's, since paintEvent() elides it.
    return {10, sizeHint().height()};
}

void ActionTile::animateTo(qreal scale) {
    m_press.stop();
    // Starts from the current scale, so a release at 0.98 on the way down grows from there without
    // a jump.
    m_press.setStartValue(m_scale);
    m_press.setEndValue(scale);
    m_press.start();
}

void ActionTile::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = rect();
    // Moves the origin to the centre so the tile shrinks evenly: 200 wide at 0.97 leaves 3 free on
    // each side.
    p.translate(r.center());
    p.scale(m_scale, m_scale);
    p.translate(-r.center());
    const QPainterPath shape = ThemeKit::continuousRoundedRect(r, 10);
    // The hover coat lies under the usual one; with an opaque ink the two build up to about 0.12
    // (1 − 0.93 × 0.95).
    if (m_hover) p.fillPath(shape, ThemeKit::HVN::ink().opacity(0.07).resolve(this));
    p.fillPath(shape, ThemeKit::HVN::ink().opacity(0.05).resolve(this));

    const qreal side = ThemeKit::SymbolTable::sideFor(14);
    p.drawPixmap(QPointF(10 + (20 - side) / 2, (r.height() - side) / 2),
                 ThemeKit::SymbolTable::pixmap(m_action.icon, Brand::gradient().resolve(this), side,
                                               devicePixelRatioF(), QFont::DemiBold));
    const qreal x = 10 + 20 + 9;
    // A tile 40 wide would give 40 − 39 − 10 = −9, hence the floor of 0.
    const qreal w = qMax<qreal>(0, r.width() - x - 10);
    const QFontMetricsF tm(titleFont());
    const QFontMetricsF dm(detailFont());
    // Centres both lines as one block: heights of 16 and 14 in a 47-high tile start at 8.
    const qreal top = (r.height() - tm.height() - 1 - dm.height()) / 2;
    p.setFont(titleFont());
    p.setPen(ThemeKit::HVN::ink().resolve(this));
    p.drawText(QRectF(x, top, w, tm.height()), Qt::AlignLeft | Qt::AlignVCenter,
               tm.elidedText(m_action.title, Qt::ElideRight, w));
    p.setFont(detailFont());
    p.setPen(ThemeKit::HVN::muted().resolve(this));
    p.drawText(QRectF(x, top + tm.height() + 1, w, dm.height()), Qt::AlignLeft | Qt::AlignVCenter,
               dm.elidedText(m_action.detail, Qt::ElideRight, w));
    ThemeKit::FocusRing::paint(p, this, r, 10);
}

void ActionTile::enterEvent(QEnterEvent *event) {
    m_hover = true;
    update();
    QAbstractButton::enterEvent(event);
}

void ActionTile::leaveEvent(QEvent *event) {
    m_hover = false;
    update();
    QAbstractButton::leaveEvent(event);
}

} // namespace ScreenKit
