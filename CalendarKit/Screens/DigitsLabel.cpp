/*
 * Paints a line of text character by character, with digits in cells as wide as the font's widest
 * digit and other characters at their own advance. The constructor measures that cell once, and
 * both the size hint and the painting go through advance(), so the measured and painted widths
 * agree.
 */
#include "CalendarKit/Screens/DigitsLabel.h"

#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

namespace CalendarKit {

DigitsLabel::DigitsLabel(const QFont &font, const ThemeKit::HVNColor &color, QWidget *parent)
    : QWidget(parent)
    , m_font(font)
    , m_color(color) {
    setFont(font);
    const QFontMetricsF metrics(m_font);
    for (char c = '0'; c <= '9'; ++c)
        m_digit = std::max(m_digit, metrics.horizontalAdvance(QChar(c)));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void DigitsLabel::setText(const QString &text) {
    if (text == m_text) return;
    const bool resized = text.size() != m_text.size();
    m_text = text;
    // Swapping digit for digit, as from "12:59" to "12:58", leaves the width as it was and needs
    // only a repaint.
    if (resized) updateGeometry();
    update();
}

qreal DigitsLabel::advance(QChar c) const {
    return c.isDigit() ? m_digit : QFontMetricsF(m_font).horizontalAdvance(c);
}

qreal DigitsLabel::textWidth() const {
    qreal w = 0;
    for (const QChar c : m_text)
        w += advance(c);
    return w;
}

QSize DigitsLabel::sizeHint() const {
    const QFontMetricsF metrics(m_font);
    // Rounded up so that a fractional width keeps its last pixel: 41.2 becomes 42.
    return {int(std::ceil(textWidth())), int(std::ceil(metrics.height()))};
}

void DigitsLabel::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setFont(m_font);
    p.setPen(m_color.resolve(this));
    const QFontMetricsF metrics(m_font);
    // Right-aligned, vertically centred.
    qreal x = width() - textWidth();
    const qreal baseline = (height() - metrics.height()) / 2 + metrics.ascent();
    for (const QChar c : m_text) {
        const qreal w = advance(c);
        // Each digit centred in its cell.
        const qreal inset = c.isDigit() ? (w - metrics.horizontalAdvance(c)) / 2 : 0;
        p.drawText(QPointF(x + inset, baseline), QString(c));
        x += w;
    }
}

} // namespace CalendarKit
