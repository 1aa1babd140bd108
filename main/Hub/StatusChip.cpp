/*
 * Draws a chip sized to its own text. set() stores text and state, then asks for a new layout and
 * a repaint; sizeHint() and paintEvent() share chipFont(), so the letter spacing counts in the
 * width.
 */
#include "main/Hub/StatusChip.h"

#include "ThemeKit/HVN.h"
#include "ThemeKit/HVNFont.h"

#include <QPainter>

using namespace ThemeKit;

namespace Halvenor {

StatusChip::StatusChip(QWidget *parent)
    : QWidget(parent) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void StatusChip::set(const QString &text, bool lit) {
    if (text == m_text && lit == m_lit) return;
    m_text = text;
    m_lit = lit;
    setAccessibleName(text);
    updateGeometry();
    update();
}

QFont StatusChip::chipFont() const {
    QFont f = HVNFont::mono(10, QFont::Medium);
    f.setLetterSpacing(QFont::AbsoluteSpacing, 0.6);
    return f;
}

QSize StatusChip::sizeHint() const {
    const QFontMetrics fm(chipFont());
    // Leaves 8 pixels on each side and 4 above and below. The upper-case form is measured because
    // that is what gets painted.
    return {fm.horizontalAdvance(m_text.toUpper()) + 16, fm.height() + 8};
}

void StatusChip::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor outline = m_lit ? HVN::highlight().resolve(this) : HVN::line().resolve(this);
    if (m_lit) outline.setAlphaF(0.5);
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(outline, 1));
    p.setBrush(Qt::NoBrush);
    // Half the height as radius makes both ends half circles.
    p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
    p.setFont(chipFont());
    p.setPen(m_lit ? HVN::highlight().resolve(this) : HVN::muted().resolve(this));
    p.drawText(rect(), Qt::AlignCenter, m_text.toUpper());
}

} // namespace Halvenor
