/*
 * Draws a label in one of three ways: QLabel's own painting, a single elided line, or a limited
 * number of wrapped lines laid out here. The mode setters store flags that the size hints,
 * heightForWidth() and paintText() all read, so the space asked for follows what is drawn. In the
 * limited mode limitedLines() serves both measuring and painting. text() keeps the full string in
 * every mode, and the colour is resolved again when the palette changes.
 */
#include "ScreenKit/Screens/TextLine.h"

#include "ThemeKit/Access/FocusRing.h"
#include "ThemeKit/HVNFont.h"

#include <QEvent>
#include <QPainter>
#include <QTextLayout>

namespace ScreenKit {

TextLine::TextLine(const QString &text, qreal size, QFont::Weight weight, const ThemeKit::HVNColor &color,
                   QWidget *parent)
    : QLabel(parent)
    , m_color(color) {
    // Set before the text, so markup in it shows as typed instead of being parsed.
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
    // Ignored lets the layout give the line whatever width there is, instead of holding out for
    // the full text's width.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
}

void TextLine::setLineLimit(int lines) {
    // A limit of 0 or less leaves plain wrapping, since the other methods look for a limit above
    // 0.
    setWrapping();
    m_lineLimit = lines;
    updateGeometry();
    update();
}

int TextLine::innerWidth(int width) const {
    const QMargins m = contentsMargins();
    // At least 1, so margins wider than the label never hand the text layout a zero or negative
    // width.
    return qMax(1, width - m.left() - m.right() - 2 * margin());
}

QStringList TextLine::limitedLines(int width) const {
    // Line breaks in the text (a reply of several lines) count as lines too.
    QString flat = text();
    // One character replaces one, so the layout's positions still index this string. QTextLayout
    // breaks at a line separator, not at a newline.
    flat.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(flat, font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        // True only once a line beyond the limit exists. With a limit of 2 and text wrapping to 4
        // lines, the third pass finds 2 stored and replaces the second with everything from its
        // own start to the end of the text, fitted to the width.
        if (lines.size() == m_lineLimit) {
            // Text is left over: the last line shown takes the rest, cut with an ellipsis.
            const int start = layout.lineAt(m_lineLimit - 1).textStart();
            QString rest = flat.mid(start);
            rest.replace(QChar::LineSeparator, QLatin1Char(' '));
            lines.last() = fontMetrics().elidedText(rest.trimmed(), Qt::ElideRight, width);
            break;
        }
        QString piece = flat.mid(line.textStart(), line.textLength());
        piece.remove(QChar::LineSeparator);
        lines << piece.trimmed();
    }
    layout.endLayout();
    return lines;
}

QStringList TextLine::shownLines() const {
    if (m_lineLimit <= 0) return {};
    return limitedLines(contentsRect().width() - 2 * margin());
}

int TextLine::heightForWidth(int width) const {
    if (m_lineLimit <= 0) return QLabel::heightForWidth(width);
    const QMargins m = contentsMargins();
    // Empty text still takes the height of one line. Three lines at a spacing of 18, without
    // margins, give 54.
    const int lines = qMax<qsizetype>(1, limitedLines(innerWidth(width)).size());
    return lines * fontMetrics().lineSpacing() + m.top() + m.bottom() + 2 * margin();
}

QSize TextLine::minimumSizeHint() const {
    if (m_oneLine) return {0, fontMetrics().height()};
    if (m_lineLimit > 0) return {0, heightForWidth(QLabel::minimumSizeHint().width())};
    return QLabel::minimumSizeHint();
}

QSize TextLine::sizeHint() const {
    if (m_oneLine) return {fontMetrics().horizontalAdvance(text()) + 1, fontMetrics().height()};
    if (m_wide) {
        int widest = 0;
        for (const QString &line : text().split(QLatin1Char('\n')))
            widest = qMax(widest, fontMetrics().horizontalAdvance(line));
        const QMargins m = contentsMargins();
        // The extra pixel is slack for rounding, so the longest line does not wrap at its own
        // width: 100 wide without margins asks for 101.
        const int w = widest + 1 + m.left() + m.right() + 2 * margin();
        return {w, heightForWidth(w)};
    }
    if (m_lineLimit > 0) {
        const int w = QLabel::sizeHint().width();
        return {w, heightForWidth(w)};
    }
    return QLabel::sizeHint();
}

void TextLine::changeEvent(QEvent *event) {
    QLabel::changeEvent(event);
    if (event->type() == QEvent::PaletteChange && !m_applying) applyColor();
}

void TextLine::paintEvent(QPaintEvent *event) {
    paintText(event);
    // A line that takes the keyboard (the words where an emptied list was) shows it like a control.
    if (hasFocus()) {
        QPainter p(this);
        ThemeKit::FocusRing::paint(p, this, QRectF(rect()), 6);
    }
}

void TextLine::paintText(QPaintEvent *event) {
    if (m_lineLimit > 0) {
        QPainter p(this);
        p.setPen(palette().color(QPalette::WindowText));
        const QRect area = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
        const QStringList lines = limitedLines(area.width());
        const int step = fontMetrics().lineSpacing();
        // Centres the block of lines: two lines of 20 in a height of 60 start 10 down. Lines
        // taller than the area start at its top.
        int y = area.top() + qMax(0, (area.height() - int(lines.size()) * step) / 2);
        for (const QString &line : lines) {
            p.drawText(QRect(area.left(), y, area.width(), step), Qt::AlignLeft | Qt::AlignVCenter, line);
            y += step;
        }
        return;
    }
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
    // setPalette() sends a PaletteChange back into changeEvent(); the flag keeps that from calling
    // applyColor() again.
    m_applying = true;
    setPalette(p);
    m_applying = false;
}

} // namespace ScreenKit
