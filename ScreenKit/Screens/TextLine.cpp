#include "ScreenKit/Screens/TextLine.h"

#include "ThemeKit/HVNFont.h"

#include <QEvent>
#include <QPainter>

namespace ScreenKit {

TextLine::TextLine(const QString &text, qreal size, QFont::Weight weight, const ThemeKit::HVNColor &color,
                   QWidget *parent)
    : QLabel(parent)
    , m_color(color) {
    setTextFormat(Qt::PlainText);
    setFont(ThemeKit::HVNFont::sans(size, weight));
    setText(text);
    applyColor();
}

void TextLine::setColor(const ThemeKit::HVNColor &color) {
    m_color = color;
    applyColor();
}

void TextLine::setWrapping() {
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    // The height follows the width, so the panel grows with every wrapped line.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setWordWrap(true);
}

void TextLine::setWrappingWide() {
    setWrapping();
    m_wide = true;
    updateGeometry();
}

void TextLine::setOneLine() {
    m_oneLine = true;
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
}

QSize TextLine::minimumSizeHint() const {
    if (m_oneLine) return {0, fontMetrics().height()};
    return QLabel::minimumSizeHint();
}

QSize TextLine::sizeHint() const {
    if (m_oneLine) return {fontMetrics().horizontalAdvance(text()) + 1, fontMetrics().height()};
    if (m_wide) {
        int widest = 0;
        for (const QString &line : text().split(QLatin1Char('\n')))
            widest = qMax(widest, fontMetrics().horizontalAdvance(line));
        const QMargins m = contentsMargins();
        const int w = widest + 1 + m.left() + m.right() + 2 * margin();
        return {w, heightForWidth(w)};
    }
    return QLabel::sizeHint();
}

void TextLine::changeEvent(QEvent *event) {
    QLabel::changeEvent(event);
    if (event->type() == QEvent::PaletteChange && !m_applying) applyColor();
}

void TextLine::paintEvent(QPaintEvent *event) {
    if (!m_oneLine) {
        QLabel::paintEvent(event);
        return;
    }
    // Cut when drawn, so text() stays whole.
    QPainter p(this);
    p.setPen(palette().color(QPalette::WindowText));
    p.drawText(contentsRect(), Qt::AlignLeft | Qt::AlignVCenter,
               fontMetrics().elidedText(text(), Qt::ElideRight, contentsRect().width()));
}

void TextLine::applyColor() {
    const QColor color = m_color.resolve(this);
    QPalette p = palette();
    if (p.color(QPalette::WindowText) == color && p.color(QPalette::Text) == color) return;
    p.setColor(QPalette::WindowText, color);
    p.setColor(QPalette::Text, color);
    m_applying = true;
    setPalette(p);
    m_applying = false;
}

} // namespace ScreenKit
