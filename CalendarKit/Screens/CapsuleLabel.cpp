/*
 * Paints a short text centred on a capsule and sizes the widget to fit that text.
 */
#include "CalendarKit/Screens/CapsuleLabel.h"

#include "ThemeKit/HVN.h"

#include <QPainter>
#include <cmath>

namespace CalendarKit {

namespace {
constexpr qreal kPadX = 6, kPadY = 1;
}

CapsuleLabel::CapsuleLabel(const QFont &font, const ThemeKit::HVNColor &fill, QWidget *parent)
    : QWidget(parent)
    , m_fill(fill) {
    setFont(font);
    // Fixed both ways, so layouts give it the size from sizeHint() and the capsule hugs its text.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void CapsuleLabel::setText(const QString &text) {
    if (text == m_text) return;
    m_text = text;
    setAccessibleName(text);
    updateGeometry();
    update();
}

QSize CapsuleLabel::sizeHint() const {
    const QFontMetricsF fm(font());
    // Rounded up so no fraction is cut off: a text 30.4 wide gives 30.4 + 12 = 42.4, so 43.
    return {int(std::ceil(fm.horizontalAdvance(m_text) + 2 * kPadX)),
            int(std::ceil(fm.height() + 2 * kPadY))};
}

void CapsuleLabel::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = rect();
    p.setPen(Qt::NoPen);
    p.setBrush(m_fill.resolve(this));
    p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
    p.setPen(ThemeKit::HVN::ink().resolve(this));
    p.setFont(font());
    p.drawText(r, Qt::AlignCenter, m_text);
}

} // namespace CalendarKit
