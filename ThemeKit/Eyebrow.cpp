/*
 * Measures and paints a chip from one set of margins. sizeHint adds them up around the upper-cased
 * text and paintEvent places the square and the text by the same sums, so the two must change
 * together.
 */
#include "ThemeKit/Eyebrow.h"

#include "ThemeKit/ContinuousCorners.h"
#include "ThemeKit/HVN.h"
#include "ThemeKit/HVNFont.h"

#include <QPainter>
#include <cmath>

namespace ThemeKit {

namespace {
constexpr qreal kLead = 8, kTrail = 11, kVertical = 7, kSquare = 9, kGap = 10, kRadius = 8;
}

Eyebrow::Eyebrow(const QString &text, QWidget *parent)
    : QWidget(parent)
    , m_text(text) {
    setFont(HVNFont::mono(11));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(m_text);
}

QString Eyebrow::text() const {
    return m_text.toUpper();
}

void Eyebrow::setText(const QString &text) {
    // Compares the text as given, not as drawn: "New" to "NEW" paints the same but still updates
    // the accessible name.
    if (text == m_text) return;
    m_text = text;
    setAccessibleName(m_text);
    // The size policy is fixed, so a layout keeps the old width until it is told the hint has
    // changed.
    updateGeometry();
    update();
}

QSize Eyebrow::sizeHint() const {
    const QFontMetricsF fm(font());
    const qreal w = kLead + kSquare + kGap + fm.horizontalAdvance(text()) + kTrail;
    const qreal h = kVertical + std::max(kSquare, fm.height()) + kVertical;
    return {int(std::ceil(w)), int(std::ceil(h))};
}

void Eyebrow::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = rect();
    p.fillPath(continuousRoundedRect(r, kRadius), HVN::surface().resolve(this));
    p.setPen(QPen(HVN::line().resolve(this), 1));
    p.drawPath(continuousBorder(r, kRadius));

    const qreal mid = r.height() / 2;
    p.fillRect(QRectF(kLead, mid - kSquare / 2, kSquare, kSquare), HVN::highlight().resolve(this));
    p.setPen(HVN::ink().resolve(this));
    p.setFont(font());
    const qreal x = kLead + kSquare + kGap;
    // The text starts at 8 + 9 + 10 = 27; the extra pixel of width is slack against clipping at
    // the edge.
    p.drawText(QRectF(x, 0, r.width() - x - kTrail + 1, r.height()), Qt::AlignVCenter | Qt::AlignLeft,
               text());
}

} // namespace ThemeKit
