/*
 * Measures and paints a button by hand. sizeHint() and paintEvent() add up the same paddings,
 * spinner and title width, so a change to one needs the same change in the other. spin() alone
 * starts and stops the timer, after a change of busy or visibility; a tick only repaints, and the
 * spinner's position comes from Spinner::currentStep().
 */
#include "EmailKit/Screens/CardButton.h"

#include "EmailKit/Screens/C.h"
#include "EmailKit/Screens/Spinner.h"
#include "ThemeKit/ContinuousCorners.h"
#include "ThemeKit/HVNButtonStyle.h"
#include "ThemeKit/HVNFont.h"

#include <QEvent>
#include <QPainter>
#include <QTimerEvent>

namespace EmailKit {

namespace {
constexpr qreal spinnerSide = 12; // the mini control size
constexpr int gap = 6;
constexpr int sidePadding = 12;
constexpr qreal radius = 6;
} // namespace

CardButton::CardButton(const QString &title, bool primary, QWidget *parent)
    : QAbstractButton(parent)
    , m_primary(primary) {
    setText(title);
    setFont(ThemeKit::HVNFont::sans(12.5, QFont::DemiBold));
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(title);
}

// Busy changes the wanted width by 18 (spinner 12, gap 6), so the layout must be told as well as
// the painter.
void CardButton::setBusy(bool busy) {
    if (m_busy == busy) return;
    m_busy = busy;
    spin();
    updateGeometry();
    update();
}

// A title 60 wide gives 12 + 60 + 12 = 84, or 102 while busy.
QSize CardButton::sizeHint() const {
    const int textWidth = QFontMetrics(font()).horizontalAdvance(text());
    const int spinner = m_busy ? int(spinnerSide) + gap : 0;
    return {sidePadding + spinner + textWidth + sidePadding, height};
}

void CardButton::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Dimmed when disabled, as the look's own buttons are; a press changes nothing.
    p.setOpacity(ThemeKit::buttonOpacity(isEnabled(), false));
    const QRectF r = QRectF(rect());
    const QPainterPath shape = ThemeKit::continuousRoundedRect(r, radius);
    p.fillPath(shape, m_primary ? C::primary() : C::hex(0x2C2C2C));
    p.strokePath(ThemeKit::continuousBorder(r, radius, 1),
                 QPen(m_primary ? C::primary() : C::hex(0x3C3C3C), 1));

    // The content is centred as one run: spinner, gap, title.
    const int textWidth = QFontMetrics(font()).horizontalAdvance(text());
    // At a width of 102 with a title of 60, the busy content is 78 wide: the spinner starts at 12
    // and the title at 30.
    const qreal content = textWidth + (m_busy ? spinnerSide + gap : 0);
    qreal x = (r.width() - content) / 2;
    if (m_busy) {
        Spinner::paint(p, QRectF(x, (r.height() - spinnerSide) / 2, spinnerSide, spinnerSide), Qt::white,
                       Spinner::currentStep());
        x += spinnerSide + gap;
    }
    p.setFont(font());
    p.setPen(m_primary ? QColor(Qt::white) : C::text());
    p.drawText(QRectF(x, 0, textWidth + 1, r.height()), Qt::AlignLeft | Qt::AlignVCenter, text());
}

void CardButton::spin() {
    // isVisible() is also false when a parent is hidden, so a hidden card stops the ticks. 83 ms
    // makes about twelve a second.
    if (m_busy && isVisible())
        m_spin.start(83, Qt::CoarseTimer, this);
    else
        m_spin.stop();
}

void CardButton::showEvent(QShowEvent *event) {
    QAbstractButton::showEvent(event);
    spin();
}

// Qt sends this once the widget is hidden, so spin() finds it invisible and stops the timer.
void CardButton::hideEvent(QHideEvent *event) {
    QAbstractButton::hideEvent(event);
    spin();
}

void CardButton::timerEvent(QTimerEvent *event) {
    // The base class runs timers of its own, so only this button's tick repaints and the event is
    // passed on.
    if (event->timerId() == m_spin.timerId()) update();
    QAbstractButton::timerEvent(event);
}

void CardButton::changeEvent(QEvent *event) {
    if (event->type() == QEvent::FontChange) updateGeometry();
    QAbstractButton::changeEvent(event);
}

} // namespace EmailKit
