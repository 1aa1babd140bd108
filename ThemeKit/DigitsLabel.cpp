/*
 * Draws text in which each digit sits centred in a cell as wide as the widest of 0 to 9, while
 * other characters keep their natural width. sizeHint() and paintEvent() split the text into runs
 * the same way, and the two must stay in step or the text is clipped or leaves a gap.
 */
#include "ThemeKit/DigitsLabel.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

namespace ThemeKit {

DigitsLabel::DigitsLabel(const QFont &font, const HVNColor &color, QWidget *parent)
    : QWidget(parent)
    , m_color(color) {
    setFont(font);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void DigitsLabel::setText(const QString &text) {
    if (text == m_text) return;
    m_text = text;
    updateGeometry();
    update();
}

void DigitsLabel::setColor(const HVNColor &color) {
    m_color = color;
    update();
}

qreal DigitsLabel::digitWidth() const {
    const QFontMetricsF fm(font());
    qreal w = 0;
    for (char c = '0'; c <= '9'; ++c)
        w = std::max(w, fm.horizontalAdvance(QLatin1Char(c)));
    return w;
}

QSize DigitsLabel::sizeHint() const {
    const QFontMetricsF fm(font());
    const qreal digit = digitWidth();
    qreal w = 0;
    QString run;
    // With digits 8 wide and a colon of 4, "12:34" adds 8, 8, 4 + 8 and 8, which is 36; the extra
    // pixel below makes the hint 37.
    for (const QChar c : m_text) {
        if (!c.isDigit()) {
            run.append(c);
            continue;
        }
        w += fm.horizontalAdvance(run) + digit;
        run.clear();
    }
    w += fm.horizontalAdvance(run);
    return {int(std::ceil(w)) + 1, int(std::ceil(fm.height()))};
}

void DigitsLabel::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setFont(font());
    p.setPen(m_color.resolve(this));
    const QFontMetricsF fm(font());
    const qreal digit = digitWidth();
    const qreal baseline = (height() - fm.height()) / 2 + fm.ascent();
    qreal x = 0;
    // Runs of non-digits are drawn whole so their kerning stays.
    QString run;
    const auto flush = [&] {
        if (run.isEmpty()) return;
        p.drawText(QPointF(x, baseline), run);
        x += fm.horizontalAdvance(run);
        run.clear();
    };
    for (const QChar c : m_text) {
        if (!c.isDigit()) {
            run.append(c);
            continue;
        }
        // The pending run has to be drawn first, since it moves x to where this digit's cell
        // starts.
        flush();
        const qreal w = fm.horizontalAdvance(c);
        // A digit 6 wide in a cell of 8 starts 1 pixel in, and x still advances by 8.
        p.drawText(QPointF(x + (digit - w) / 2, baseline), QString(c));
        x += digit;
    }
    flush();
}

void DigitsLabel::changeEvent(QEvent *event) {
    QWidget::changeEvent(event);
    // Cell width and line height both come from the font, so the layout must ask for the size
    // again.
    if (event->type() == QEvent::FontChange) updateGeometry();
}

} // namespace ThemeKit
