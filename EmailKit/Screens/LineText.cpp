/*
 * Draws a text that wraps to the widget's width, optionally cut to a number of lines with an
 * ellipsis and with a lead-in in its own colour. layoutLines() finds the breaks; both linesFor(),
 * which supplies the strings to paint, and heightForWidth() rely on it, so the space asked for
 * matches what is drawn. Setters that change the text ask for a new layout, while those for the
 * text colour only repaint.
 */
#include "EmailKit/Screens/LineText.h"

#include <QEvent>
#include <QPainter>
#include <QTextLayout>
#include <QtMath>

namespace EmailKit {

namespace {
// Wraps a plain colour as an HVNColor that gives the same colour whatever flag it is asked with,
// so painting has one path for both kinds.
ThemeKit::HVNColor fixed(const QColor &colour) {
    return ThemeKit::HVNColor([colour](bool) { return colour; });
}
} // namespace

LineText::LineText(const QFont &font, const QColor &colour, int maxLines, QWidget *parent)
    : LineText(font, fixed(colour), maxLines, parent) {}

LineText::LineText(const QFont &font, const ThemeKit::HVNColor &colour, int maxLines, QWidget *parent)
    : QWidget(parent)
    , m_colour(colour)
    , m_maxLines(maxLines) {
    setFont(font);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Without this flag in the size policy, layouts would not ask heightForWidth() and wrapped
    // text would get the height of the size hint.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void LineText::setText(const QString &text) {
    if (text == m_text) return;
    m_text = text;
    setAccessibleName(whole());
    // A new text may wrap to another number of lines, so the parent layout has to ask for the
    // height again; update() alone would only repaint.
    updateGeometry();
    update();
}

void LineText::setPrefix(const QString &prefix, const QColor &colour) {
    if (prefix == m_prefix && colour == m_prefixColour) return;
    m_prefix = prefix;
    m_prefixColour = colour;
    setAccessibleName(whole());
    updateGeometry();
    update();
}

void LineText::setColour(const QColor &colour) {
    if (colour == this->colour()) return;
    m_colour = fixed(colour);
    update();
}

void LineText::setColour(const ThemeKit::HVNColor &colour) {
    m_colour = colour;
    update();
}

// Gives the start and length of each wrapped line as positions in whole(), without applying the
// line limit.
QList<LineText::Line> LineText::layoutLines(int width) const {
    QList<Line> out;
    const QString all = whole();
    // Line feeds end lines of their own; QTextLayout wants them as line separators.
    QString laid = all;
    // One character replaces one character, so positions in the laid-out text are also valid in
    // whole().
    laid.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(laid, font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        // A width of 0 or less is raised to 1, so the layout still advances through the text.
        line.setLineWidth(qMax(1, width));
        out.append({line.textStart(), line.textLength()});
    }
    layout.endLayout();
    // At least one line is reported, so an empty text still takes the height of a line.
    if (out.isEmpty()) out.append({0, 0});
    return out;
}

QStringList LineText::linesFor(int width) const {
    const QString all = whole();
    const QList<Line> lines = layoutLines(width);
    // A limit of 0 means no limit. With a limit of 2 and five wrapped lines, the first is kept as
    // it is and the second becomes the rest of the text, elided.
    const bool cut = m_maxLines > 0 && lines.size() > m_maxLines;
    const int count = cut ? m_maxLines : int(lines.size());
    QStringList out;
    const QFontMetrics fm(font());
    for (int i = 0; i < count; ++i) {
        QString piece = all.mid(lines[i].start, lines[i].length);
        if (cut && i == count - 1) {
            // The rest of the text on one line, cut to the width.
            QString rest = all.mid(lines[i].start);
            // The rest may run over several paragraphs; spaces let it be measured and drawn as one
            // line.
            rest.replace(QLatin1Char('\n'), QLatin1Char(' '));
            piece = fm.elidedText(rest, Qt::ElideRight, width);
        }
        // A wrapped piece can include the line feed that ended it, which should not be drawn.
        while (piece.endsWith(QLatin1Char('\n')) || piece.endsWith(QChar::LineSeparator))
            piece.chop(1);
        out.append(piece);
    }
    return out;
}

QStringList LineText::shownLines() const {
    return linesFor(width());
}

int LineText::heightForWidth(int width) const {
    const QList<Line> lines = layoutLines(width);
    const int count = m_maxLines > 0 ? qMin(m_maxLines, int(lines.size())) : int(lines.size());
    // Rounded up so the last line isn't clipped: two lines at a spacing of 17.25 make 34.5, so 35.
    return qCeil(QFontMetricsF(font()).lineSpacing() * count);
}

QSize LineText::sizeHint() const {
    // The preferred width is that of the first paragraph, up to the first line feed, on one
    // unwrapped line.
    const int natural = QFontMetrics(font()).horizontalAdvance(whole().section(QLatin1Char('\n'), 0, 0));
    const int w = width() > 0 ? width() : natural;
    return {natural, heightForWidth(w)};
}

QSize LineText::minimumSizeHint() const {
    // The height for a width comes from heightForWidth(); a floor of one line is enough here (a
    // floor taken at a width not yet laid out would hold the card needlessly tall).
    return {0, qCeil(QFontMetricsF(font()).lineSpacing())};
}

void LineText::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setFont(font());
    const QFontMetricsF fm(font());
    const QStringList lines = shownLines();
    qreal y = 0;
    bool first = true;
    for (const QString &line : lines) {
        qreal x = 0;
        // The lead-in starts the first line.
        const QString head = first ? line.left(m_prefix.size()) : QString();
        first = false;
        // After the first line head is empty, so the tail is the whole line.
        const QString tail = line.mid(head.size());
        if (!head.isEmpty()) {
            p.setPen(m_prefixColour);
            p.drawText(QPointF(x, y + fm.ascent()), head);
            // The text goes on where the lead-in ends, on the same baseline.
            x += fm.horizontalAdvance(head);
        }
        // Resolved at each paint, so a colour that depends on the widget's state is right after a
        // plain repaint.
        p.setPen(m_colour.resolve(this));
        p.drawText(QPointF(x, y + fm.ascent()), tail);
        y += fm.lineSpacing();
    }
}

void LineText::changeEvent(QEvent *event) {
    // Another font changes both the line breaks and the line spacing, and with them the height.
    if (event->type() == QEvent::FontChange) updateGeometry();
    QWidget::changeEvent(event);
}

} // namespace EmailKit
