#include "ScreenKit/Screens/TextLine.h"

#include "ThemeKit/HVNFont.h"

#include <QEvent>

namespace ScreenKit {

TextLine::TextLine(const QString &text, qreal size, QFont::Weight weight, const ThemeKit::HVNColor &color,
                   QWidget *parent)
    : QLabel(parent)
    , m_color(color)
    , m_full(text) {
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
    setWordWrap(true);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
}

void TextLine::setOneLine() {
    m_oneLine = true;
    m_full = text();
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    elide();
}

QSize TextLine::minimumSizeHint() const {
    if (m_oneLine) return {0, fontMetrics().height()};
    return QLabel::minimumSizeHint();
}

QSize TextLine::sizeHint() const {
    if (m_oneLine) return {fontMetrics().horizontalAdvance(m_full) + 1, fontMetrics().height()};
    return QLabel::sizeHint();
}

void TextLine::changeEvent(QEvent *event) {
    QLabel::changeEvent(event);
    if (event->type() == QEvent::PaletteChange && !m_applying) applyColor();
}

void TextLine::resizeEvent(QResizeEvent *event) {
    QLabel::resizeEvent(event);
    if (m_oneLine) elide();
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

void TextLine::elide() {
    const QString shown = fontMetrics().elidedText(m_full, Qt::ElideRight, qMax(0, width()));
    if (shown != text()) QLabel::setText(shown);
    setToolTip(QString());
}

} // namespace ScreenKit
