/*
 * Draws a push button by hand, in the order fill, border, focus ring and red title, and leaves
 * clicks, keys and the pressed state to QAbstractButton.
 */
#include "CalendarKit/Setup/DestructiveButton.h"

#include "ThemeKit/Access/FocusRing.h"
#include "ThemeKit/ContinuousCorners.h"
#include "ThemeKit/HVN.h"
#include "ThemeKit/HVNButtonStyle.h"
#include "ThemeKit/HVNFont.h"
#include "ThemeKit/SystemColor.h"

#include <QPainter>
#include <cmath>

namespace CalendarKit {

using namespace ThemeKit;

DestructiveButton::DestructiveButton(const QString &text, QWidget *parent)
    : QAbstractButton(parent) {
    // No fixed accessible name: a screen reader reads the text, so a new text is heard.
    setText(text);
    setFont(HVNFont::sans(13));
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    setFocusPolicy(Qt::StrongFocus);
}

// The width is the title's advance plus 20, rounded up so that the text is not cut: an advance of
// 71.3 gives 92. It measures with font(), the font paintEvent draws with, so a change of font must
// reach both.
QSize DestructiveButton::sizeHint() const {
    return {int(std::ceil(QFontMetricsF(font()).horizontalAdvance(text()) + 20)), 24};
}

void DestructiveButton::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(buttonOpacity(isEnabled(), isDown()));
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.fillPath(continuousRoundedRect(r, 6), HVN::surface().resolve(this));
    p.setPen(QPen(HVN::line().resolve(this), 1));
    p.drawPath(continuousBorder(QRectF(rect()), 6, 1));
    FocusRing::paint(p, this, QRectF(rect()), 6);
    p.setPen(ThemeKit::SystemColor::red().resolve(this));
    p.setFont(font());
    p.drawText(rect(), Qt::AlignCenter, text());
}

} // namespace CalendarKit
