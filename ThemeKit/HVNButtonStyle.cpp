/*
 * A button painted entirely by hand, with two separate paths to its look. Hovering runs an
 * animation whose progress blends the fill from ink to highlight, repainting at each step;
 * pressing and disabling are read from the button's state when it paints. The label and the fill
 * share one opacity.
 */
#include "ThemeKit/HVNButtonStyle.h"
#include "ThemeKit/Access/FocusRing.h"

#include "ThemeKit/ContinuousCorners.h"
#include "ThemeKit/HVN.h"
#include "ThemeKit/HVNFont.h"

#include <QEnterEvent>
#include <QPainter>
#include <cmath>

namespace ThemeKit {

namespace {
constexpr int kPadding = 16, kHeight = 38;
constexpr qreal kRadius = 12;

QColor mix(const QColor &a, const QColor &b, qreal t) {
    // Blends each channel in a straight line, alpha included: t 0 gives a, 1 gives b, and 0.25 a
    // quarter of the way.
    return QColor::fromRgbF(a.redF() + (b.redF() - a.redF()) * t, a.greenF() + (b.greenF() - a.greenF()) * t,
                            a.blueF() + (b.blueF() - a.blueF()) * t,
                            a.alphaF() + (b.alphaF() - a.alphaF()) * t);
}
} // namespace

qreal buttonOpacity(bool enabled, bool pressed) {
    // Tested first, so disabled wins over pressed.
    if (!enabled) return 0.4;
    return pressed ? 0.85 : 1.0;
}

HVNButtonStyle::HVNButtonStyle(const QString &text, QWidget *parent)
    : QAbstractButton(parent) {
    setText(text);
    setFont(HVNFont::mono(12));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    // Reached by Tab, not focused by a click: the ring means the keyboard is on it.
    setFocusPolicy(Qt::TabFocus);
    m_fade.setDuration(150);
    m_fade.setEasingCurve(QEasingCurve::OutCubic);
    connect(&m_fade, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_progress = v.toReal();
        update();
    });
}

QColor HVNButtonStyle::fillColor() const {
    // Gives the colour at the end of the fade, not the blend on screen midway.
    return (m_hover || isDown()) ? HVN::highlight().resolve(this) : HVN::ink().resolve(this);
}

qreal HVNButtonStyle::opacityValue() const {
    return buttonOpacity(isEnabled(), isDown());
}

QSize HVNButtonStyle::sizeHint() const {
    const QFontMetricsF fm(font());
    // Measured in upper case, as painted, with 16 pixels on either side; the height doesn't depend
    // on the font.
    return {int(std::ceil(fm.horizontalAdvance(text().toUpper()))) + 2 * kPadding, kHeight};
}

void HVNButtonStyle::setHover(bool hover) {
    // Without this a repeated call would restart a fade already on its way.
    if (hover == m_hover) return;
    m_hover = hover;
    m_fade.stop();
    // Starts from where the last fade had got to: leaving at 0.6 runs from 0.6 to 0, with no jump
    // to full highlight first.
    m_fade.setStartValue(m_progress);
    m_fade.setEndValue(hover ? 1.0 : 0.0);
    m_fade.start();
}

void HVNButtonStyle::enterEvent(QEnterEvent *event) {
    // Entering a disabled button leaves it at rest, so it doesn't light up.
    setHover(isEnabled());
    QAbstractButton::enterEvent(event);
}

void HVNButtonStyle::leaveEvent(QEvent *event) {
    setHover(false);
    QAbstractButton::leaveEvent(event);
}

void HVNButtonStyle::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(opacityValue());
    // Pressing shows at once; only hovering fades.
    const QColor fill = isDown() ? HVN::highlight().resolve(this)
                                 : mix(HVN::ink().resolve(this), HVN::highlight().resolve(this), m_progress);
    p.fillPath(continuousRoundedRect(rect(), kRadius), fill);
    p.setPen(HVN::onInk().resolve(this));
    p.setFont(font());
    p.drawText(rect().adjusted(kPadding, 0, -kPadding, 0), Qt::AlignCenter, text().toUpper());
    // Drawn last, so that neither the fill nor the label covers the ring.
    FocusRing::paint(p, this, QRectF(rect()), kRadius);
}

} // namespace ThemeKit
