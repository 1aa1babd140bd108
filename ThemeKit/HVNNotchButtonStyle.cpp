/*
 * Draws a button whose hover look comes from one number, m_progress, which an animation runs
 * between 0 and 1. Enter and leave events reach setHover(), which restarts the motion from where
 * it stands; each step stores the progress, then asks for new geometry and a repaint. The size
 * hint and the painted pieces share tabWidth(), so the frame and the drawing widen together.
 */
#include "ThemeKit/HVNNotchButtonStyle.h"
#include "ThemeKit/Access/FocusRing.h"

#include "ThemeKit/HVN.h"
#include "ThemeKit/HVNButtonStyle.h"
#include "ThemeKit/HVNFont.h"
#include "ThemeKit/NotchBlob.h"
#include "ThemeKit/NotchTab.h"
#include "ThemeKit/SymbolTable.h"

#include <QEasingCurve>
#include <QEnterEvent>
#include <QPainter>
#include <cmath>

namespace ThemeKit {

namespace {
constexpr qreal kLead = 16, kTrailRest = 14, kTrailHover = 18, kHeight = 40;
constexpr qreal kBlobWidth = 42, kOverlap = 5, kArrowShift = 3, kBlobShrink = 0.9, kArrowSize = 11;

// Blends each channel, alpha included, in a straight line: `t` 0 gives `a`, 1 gives `b`.
QColor mix(const QColor &a, const QColor &b, qreal t) {
    return QColor::fromRgbF(a.redF() + (b.redF() - a.redF()) * t, a.greenF() + (b.greenF() - a.greenF()) * t,
                            a.blueF() + (b.blueF() - a.blueF()) * t,
                            a.alphaF() + (b.alphaF() - a.alphaF()) * t);
}
} // namespace

HVNNotchButtonStyle::HVNNotchButtonStyle(const QString &text, QWidget *parent)
    : QAbstractButton(parent) {
    setText(text);
    setFont(HVNFont::mono(12));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    // Reached by Tab, not focused by a click: the ring means the keyboard is on it.
    setFocusPolicy(Qt::TabFocus);
    m_motion.setDuration(450);
    QEasingCurve curve(QEasingCurve::BezierSpline);
    // Neither control point rises above 1, so the progress doesn't overshoot and the blended
    // colours stay between their two ends.
    curve.addCubicBezierSegment(QPointF(0.25, 1), QPointF(0.5, 1), QPointF(1, 1));
    m_motion.setEasingCurve(curve);
    connect(&m_motion, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_progress = v.toReal();
        // The tab widens as it goes, so the button's size follows.
        updateGeometry();
        update();
    });
}

qreal HVNNotchButtonStyle::opacityValue() const {
    return buttonOpacity(isEnabled(), isDown());
}

qreal HVNNotchButtonStyle::tabTrailingPadding() const {
    return kTrailRest + (kTrailHover - kTrailRest) * m_progress;
}

qreal HVNNotchButtonStyle::arrowOffset() const {
    return kArrowShift * m_progress;
}

// Runs from 1 at rest to 0.9 when hovered; halfway it is 0.95.
qreal HVNNotchButtonStyle::blobScale() const {
    return 1 - (1 - kBlobShrink) * m_progress;
}

QColor HVNNotchButtonStyle::tabFill() const {
    return mix(HVN::ink().resolve(this), HVN::highlight().resolve(this), m_progress);
}

QColor HVNNotchButtonStyle::blobFill() const {
    return mix(HVN::highlight().resolve(this), HVN::ink().resolve(this), m_progress);
}

// Measures the upper-cased label, as that is what gets painted. A label 80.3 wide gives 16 + 81 +
// 14 = 111 at rest and 115 when hovered.
qreal HVNNotchButtonStyle::tabWidth() const {
    return kLead + std::ceil(QFontMetricsF(font()).horizontalAdvance(text().toUpper())) +
           tabTrailingPadding();
}

QRectF HVNNotchButtonStyle::tabRect() const {
    return {0, 0, tabWidth(), kHeight};
}

QRectF HVNNotchButtonStyle::blobRect() const {
    return {tabWidth() - kOverlap, 0, kBlobWidth, kHeight};
}

// The overlap is taken off once: a tab of 111 gives 111 - 5 + 42 = 148.
QSize HVNNotchButtonStyle::sizeHint() const {
    return {int(std::ceil(tabWidth() - kOverlap + kBlobWidth)), int(kHeight)};
}

void HVNNotchButtonStyle::setHover(bool hover) {
    if (hover == m_hover) return;
    m_hover = hover;
    // Stopped before its ends change, then started from the current progress: a pointer leaving at
    // 0.4 runs the motion from 0.4 to 0, without a jump.
    m_motion.stop();
    m_motion.setStartValue(m_progress);
    m_motion.setEndValue(hover ? 1.0 : 0.0);
    m_motion.start();
}

void HVNNotchButtonStyle::enterEvent(QEnterEvent *event) {
    // A disabled button doesn't take on the hover look.
    setHover(isEnabled());
    QAbstractButton::enterEvent(event);
}

void HVNNotchButtonStyle::leaveEvent(QEvent *event) {
    setHover(false);
    QAbstractButton::leaveEvent(event);
}

void HVNNotchButtonStyle::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    p.setOpacity(opacityValue());
    const QColor onInk = HVN::onInk().resolve(this);

    const QRectF tab = tabRect();
    p.fillPath(NotchTab().path(tab), tabFill());
    p.setPen(onInk);
    p.setFont(font());
    // The trailing inset grows as much as the tab does, so the label's room stays the same and the
    // text doesn't move.
    p.drawText(tab.adjusted(kLead, 0, -tabTrailingPadding(), 0), Qt::AlignLeft | Qt::AlignVCenter,
               text().toUpper());

    // The blob shrinks about the middle of its trailing edge.
    const QRectF blob = blobRect();
    const QPointF anchor(blob.right(), blob.center().y());
    p.save();
    // Moving the anchor to the origin, scaling, and moving back leaves the anchor where it was. At
    // 0.9 the left edge comes 4.2 pixels to the right, still within the 5 pixels of overlap.
    p.translate(anchor);
    p.scale(blobScale(), blobScale());
    p.translate(-anchor);
    p.fillPath(NotchBlob().path(blob), blobFill());
    const qreal side = SymbolTable::sideFor(kArrowSize);
    const QPixmap arrow =
        SymbolTable::pixmap(QStringLiteral("arrow.right"), onInk, side, devicePixelRatioF() * 2, QFont::Bold);
    const QPointF centre = blob.center() + QPointF(arrowOffset(), 0);
    p.drawPixmap(QRectF(centre.x() - side / 2, centre.y() - side / 2, side, side), arrow, arrow.rect());
    p.restore();
    // Comes after restore(), so the blob's scaling doesn't reach the ring.
    FocusRing::paint(p, this, NotchTab().path(tab));
}

} // namespace ThemeKit
