/*
 * Paints a switch whose knob and track colour both follow one number, m_position, running from 0
 * to 1. Every change of the checked state reaches slide(), which animates that number or, while
 * the switch is hidden, sets it at once; each animation step then asks for a repaint.
 */
#include "ThemeKit/Switch.h"
#include "ThemeKit/Access/FocusRing.h"

#include "ThemeKit/HVN.h"

#include <QPainter>
#include <cmath>

namespace ThemeKit {

namespace {
constexpr qreal kTrackW = 38, kTrackH = 22, kKnobInset = 2, kLabelGap = 12;
}

Switch::Switch(const QString &text, QWidget *parent)
    : QAbstractButton(parent) {
    setText(text);
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    // Reached by Tab, not focused by a click: the ring means the keyboard is on it.
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_slide.setDuration(150);
    m_slide.setEasingCurve(QEasingCurve::OutCubic);
    connect(&m_slide, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_position = v.toReal();
        update();
    });
}

// Jumps with the checked state, while paintEvent() blends between the same two colours as the knob
// moves.
QColor Switch::trackColor() const {
    return isChecked() ? HVN::accent().resolve(this) : HVN::surface2().resolve(this);
}

QRectF Switch::trackRect() const {
    return {width() - kTrackW, (height() - kTrackH) / 2, kTrackW, kTrackH};
}

QSize Switch::sizeHint() const {
    // A label 60 wide gives 60 + 12 + 38 = 110; without a label the gap is dropped too.
    const int label =
        text().isEmpty() ? 0 : int(std::ceil(fontMetrics().horizontalAdvance(text()) + kLabelGap));
    return {label + int(kTrackW), std::max(int(kTrackH), fontMetrics().height())};
}

// Qt calls this for setChecked() but not when the change comes from nextCheckState(), so clicks
// need the override below.
void Switch::checkStateSet() {
    QAbstractButton::checkStateSet();
    slide();
}

void Switch::nextCheckState() {
    QAbstractButton::nextCheckState();
    slide();
}

void Switch::slide() {
    const qreal target = isChecked() ? 1 : 0;
    if (!isVisible()) {
        m_slide.stop();
        m_position = target;
        update();
        return;
    }
    m_slide.stop();
    // Starts from where the knob is now, so a switch flipped back at 0.6 returns from 0.6 without
    // a jump.
    m_slide.setStartValue(m_position);
    m_slide.setEndValue(target);
    m_slide.start();
}

void Switch::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled()) p.setOpacity(0.4);
    if (!text().isEmpty()) {
        p.setPen(HVN::ink().resolve(this));
        p.drawText(QRectF(0, 0, width() - kTrackW - kLabelGap, height()), Qt::AlignLeft | Qt::AlignVCenter,
                   text());
    }
    const QRectF track = trackRect();
    const QColor off = HVN::surface2().resolve(this), on = HVN::accent().resolve(this);
    const QColor fill = QColor::fromRgbF(off.redF() + (on.redF() - off.redF()) * m_position,
                                         off.greenF() + (on.greenF() - off.greenF()) * m_position,
                                         off.blueF() + (on.blueF() - off.blueF()) * m_position);
    p.setBrush(fill);
    p.setPen(QPen(HVN::line().resolve(this), 1));
    p.drawRoundedRect(track.adjusted(0.5, 0.5, -0.5, -0.5), kTrackH / 2, kTrackH / 2);

    const qreal d = kTrackH - 2 * kKnobInset;
    // The knob is 22 - 4 = 18 wide and travels 38 - 4 - 18 = 16, so at position 0.5 it sits 2 + 8
    // = 10 from the track's left edge.
    const qreal x = track.left() + kKnobInset + (kTrackW - 2 * kKnobInset - d) * m_position;
    p.setBrush(QColor(Qt::white));
    p.setPen(QPen(QColor(0, 0, 0, 40), 0.5));
    p.drawEllipse(QRectF(x, track.top() + kKnobInset, d, d));
    FocusRing::paint(p, this, track.adjusted(-3, -3, 3, 3), kTrackH / 2 + 3);
}

} // namespace ThemeKit
