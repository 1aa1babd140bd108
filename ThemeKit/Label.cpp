/*
 * The text and colour a caller gives are kept here, apart from what QLabel holds. Each setter
 * stores its value, then refreshText() hands QLabel the upper-cased and elided string, or
 * refreshColor() writes the resolved colour into the palette. Font and palette changes, and
 * resizes while eliding, run the same functions again, always from the stored originals.
 */
#include "ThemeKit/Label.h"

#include "ThemeKit/Access/FocusRing.h"
#include "ThemeKit/HVN.h"

#include <QEvent>
#include <QPainter>

namespace ThemeKit {

Label::Label(const QString &text, QWidget *parent)
    : QLabel(parent)
    , m_text(text)
    , m_color(HVN::ink()) {
    refreshText();
    refreshColor();
}

Label::Label(const QString &text, const QFont &font, const HVNColor &color, QWidget *parent)
    : Label(text, parent) {
    setFont(font);
    setColor(color);
}

void Label::setText(const QString &text) {
    if (text == m_text) return;
    m_text = text;
    refreshText();
    updateGeometry();
}

void Label::setColor(const HVNColor &color) {
    m_color = color;
    refreshColor();
}

void Label::setUpperCase(bool upper) {
    if (upper == m_upper) return;
    m_upper = upper;
    refreshText();
    updateGeometry();
}

void Label::setElideMode(Qt::TextElideMode mode) {
    m_elide = mode;
    // Eliding gives one line, so wrapping goes off; returning to ElideNone doesn't turn it on
    // again.
    if (mode != Qt::ElideNone) setWordWrap(false);
    refreshText();
    updateGeometry();
}

QString Label::shownText() const {
    return m_upper ? m_text.toUpper() : m_text;
}

void Label::refreshText() {
    QString shown = shownText();
    if (m_elide != Qt::ElideNone) {
        // A negative indent, QLabel's default, counts as zero: 100 wide with a margin of 2 leaves
        // 96.
        const int room = contentsRect().width() - 2 * margin() - 2 * indent() * (indent() > 0);
        shown = fontMetrics().elidedText(shown, m_elide, qMax(0, room));
    }
    if (shown != QLabel::text()) QLabel::setText(shown);
}

void Label::refreshColor() {
    if (!m_color.isValid()) return;
    QPalette p = palette();
    const QColor c = m_color.resolve(p);
    // A matching colour isn't enough: it may be inherited, and a parent's next palette change
    // would replace it. WA_SetPalette tells that this label has its own.
    if (p.color(QPalette::Active, QPalette::WindowText) == c && testAttribute(Qt::WA_SetPalette) &&
        p.color(QPalette::Disabled, QPalette::WindowText) == c)
        return;
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        p.setColor(g, QPalette::WindowText, c);
    setPalette(p);
}

QSize Label::sizeHint() const {
    if (m_elide == Qt::ElideNone) return QLabel::sizeHint();
    const QMargins m = contentsMargins();
    const QFontMetrics fm = fontMetrics();
    // Measured from the whole text, not the elided one, or a label once cut would never ask for
    // its room back.
    return {fm.horizontalAdvance(shownText()) + 2 * margin() + m.left() + m.right() + 1,
            fm.height() + 2 * margin() + m.top() + m.bottom()};
}

QSize Label::minimumSizeHint() const {
    if (m_elide == Qt::ElideNone) return QLabel::minimumSizeHint();
    const QSize full = sizeHint();
    return {qMin(full.width(), fontMetrics().horizontalAdvance(QStringLiteral("…")) * 2), full.height()};
}

int Label::heightForWidth(int width) const {
    if (!wordWrap() || !pixmap().isNull() || movie()) return QLabel::heightForWidth(width);
    // Holds what the height depends on besides the width; a difference in any of it empties the
    // stored heights.
    const HeightsFor now{QLabel::text(), font(),   int(textFormat()), contentsMargins(),
                         margin(),       indent(), frameWidth(),      alignment()};
    if (!(now == m_heightsFor)) {
        m_heightsFor = now;
        m_heights.clear();
    }
    for (const auto &[w, h] : m_heights)
        if (w == width) return h;
    const int height = QLabel::heightForWidth(width);
    // The oldest goes first: after 100, 120, 140 and 160, asking for 180 drops 100.
    if (m_heights.size() == 4) m_heights.erase(m_heights.begin());
    m_heights.append({width, height});
    return height;
}

void Label::changeEvent(QEvent *event) {
    QLabel::changeEvent(event);
    // refreshColor() calls setPalette(), which sends another PaletteChange; the flag stops that
    // one from coming back in here.
    if (event->type() == QEvent::PaletteChange && !m_inPaletteChange) {
        // The appearance may have changed under us: resolve the colour again.
        m_inPaletteChange = true;
        refreshColor();
        m_inPaletteChange = false;
    } else if (event->type() == QEvent::FontChange) {
        refreshText();
    }
}

void Label::resizeEvent(QResizeEvent *event) {
    QLabel::resizeEvent(event);
    if (m_elide != Qt::ElideNone) refreshText();
}

void Label::paintEvent(QPaintEvent *event) {
    QLabel::paintEvent(event);
    // A label that takes the keyboard (the words where an emptied list was) shows it like a control.
    if (hasFocus()) {
        QPainter p(this);
        FocusRing::paint(p, this, QRectF(rect()), 6);
    }
}

} // namespace ThemeKit
