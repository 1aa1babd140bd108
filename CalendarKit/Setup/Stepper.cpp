/*
 * Turns clicks on two buttons into requests for the next number. A click runs step, which works
 * out the neighbouring value and emits stepped, but leaves m_value alone. The owner has to answer
 * with setValue, or the next click asks for the same number again. setValue and setRange both end
 * in refreshButtons, which keeps the buttons matched to the limits.
 */
#include "CalendarKit/Setup/Stepper.h"

#include "ThemeKit/Access/FocusReturn.h"
#include "ThemeKit/ContinuousCorners.h"
#include "ThemeKit/HVN.h"
#include "ThemeKit/HVNButtonStyle.h"
#include "ThemeKit/HVNFont.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QPainter>
#include <algorithm>

namespace CalendarKit {

using namespace ThemeKit;

namespace {
// One button's width and the capsule's height in pixels. paintEvent draws the divider at x =
// kHalf, so it meets the seam between the buttons only while both use this width.
constexpr int kHalf = 24, kHeight = 22;

// Paints just its glyph, so the capsule drawn by the parent shows through behind it.
class StepButton : public QAbstractButton {
public:
    StepButton(const QString &glyph, const QString &name, QWidget *parent)
        : QAbstractButton(parent) {
        setText(glyph);
        setAccessibleName(name);
        setFixedSize(kHalf, kHeight);
        // Tab reaches the button, but a mouse click does not take the focus from where it was.
        setFocusPolicy(Qt::TabFocus);
        // Holding the button repeats clicked; each repeat counts on from the value the owner has
        // set by then.
        setAutoRepeat(true);
        setFont(HVNFont::sans(15, QFont::Medium));
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setOpacity(buttonOpacity(isEnabled(), isDown()));
        p.setPen(HVN::ink().resolve(this));
        p.setFont(font());
        p.drawText(rect(), Qt::AlignCenter, text());
    }
};
} // namespace

Stepper::Stepper(QWidget *parent)
    : QWidget(parent)
    , m_down(new StepButton(QStringLiteral("−"), QStringLiteral("Decrement"), this))
    , m_up(new StepButton(QStringLiteral("+"), QStringLiteral("Increment"), this)) {
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // At a limit a button stays off until the other one is used: the keyboard goes on to that one.
    ThemeKit::FocusReturn::handsOnWhenDisabled(m_down);
    ThemeKit::FocusReturn::handsOnWhenDisabled(m_up);
    row->addWidget(m_down);
    row->addWidget(m_up);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(m_down, &QAbstractButton::clicked, this, [this] { step(-1); });
    connect(m_up, &QAbstractButton::clicked, this, [this] { step(1); });
    refreshButtons();
}

void Stepper::setNames(const QString &down, const QString &up) {
    m_down->setAccessibleName(down);
    m_up->setAccessibleName(up);
}

// Emits nothing, so an owner can call it from its stepped handler without a loop. The value is
// stored as given, even outside the range.
void Stepper::setValue(int value) {
    if (value == m_value) return;
    m_value = value;
    refreshButtons();
}

// The minimum wins over a smaller maximum: setRange(5, 3) gives 5 to 5. std::clamp in step needs
// limits in that order.
void Stepper::setRange(int minimum, int maximum) {
    m_minimum = minimum;
    m_maximum = std::max(minimum, maximum);
    refreshButtons();
}

void Stepper::step(int by) {
    // With 15 in a range of 0 to 10, a step down gives 14, which is clamped to 10.
    const int next = std::clamp(m_value + by, m_minimum, m_maximum);
    if (next != m_value) emit stepped(next);
}

void Stepper::refreshButtons() {
    // A value from outside the range still steps back into it.
    m_down->setEnabled(m_value > m_minimum);
    m_up->setEnabled(m_value < m_maximum);
}

QSize Stepper::sizeHint() const {
    return {2 * kHalf, kHeight};
}

void Stepper::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Inset by half a pixel so the fill ends under the middle of the one-pixel outline and does
    // not show beyond it.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.fillPath(continuousRoundedRect(r, 6), HVN::surface().resolve(this));
    p.setPen(QPen(HVN::line().resolve(this), 1));
    p.drawPath(continuousBorder(QRectF(rect()), 6, 1));
    p.drawLine(QPointF(kHalf, 4), QPointF(kHalf, height() - 4));
}

} // namespace CalendarKit
