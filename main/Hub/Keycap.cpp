/*
 * Draws a key-cap whose widget size follows from its text. sizeHint() and paintEvent() must use
 * the same font, or the text no longer fits the cap.
 */
#include "main/Hub/Keycap.h"

#include "ThemeKit/HVN.h"
#include "ThemeKit/HVNFont.h"

#include <QPainter>

using namespace ThemeKit;

namespace Halvenor {

Keycap::Keycap(const QString &text, QWidget *parent)
    : QWidget(parent)
    , m_text(text) {
    setAccessibleName(text);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize Keycap::sizeHint() const {
    const QFontMetrics fm(HVNFont::sans(12, QFont::DemiBold));
    // Text 20 wide in a font 15 high gives 36 by 24; the extra 1 is the shadow's row.
    return {fm.horizontalAdvance(m_text) + 16, fm.height() + 8 + 1};
}

void Keycap::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-point insets put the one-point outline on whole pixels, and the bottom gives up one
    // more for the shadow.
    const QRectF cap = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -1.5);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 64));
    p.drawRoundedRect(cap.translated(0, 1), 6, 6);
    p.setPen(QPen(HVN::line().resolve(this), 1));
    p.setBrush(HVN::surface2().resolve(this));
    p.drawRoundedRect(cap, 6, 6);
    p.setFont(HVNFont::sans(12, QFont::DemiBold));
    p.setPen(HVN::ink().resolve(this));
    p.drawText(cap, Qt::AlignCenter, m_text);
}

} // namespace Halvenor
