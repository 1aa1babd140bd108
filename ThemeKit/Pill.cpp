/*
 * Paints a capsule and centres an optional symbol and the text in it, without child widgets. The
 * size hint and the painting both take their width from contentWidth(), so they must keep counting
 * the same parts. Setters that change the content or padding renew the geometry, while the colour
 * setters only repaint.
 */
#include "ThemeKit/Pill.h"

#include "ThemeKit/HVN.h"
#include "ThemeKit/HVNFont.h"
#include "ThemeKit/SymbolTable.h"

#include <QPainter>
#include <cmath>

namespace ThemeKit {

namespace {
constexpr qreal kSymbolGap = 5;
}

Pill::Pill(const QString &text, QWidget *parent)
    : QWidget(parent)
    , m_text(text)
    , m_fill(HVN::surface2())
    , m_textColor(HVN::ink()) {
    setFont(HVNFont::sans(12, QFont::Medium));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The text is only painted, so assistive tools learn it from this name, which setText() keeps
    // in step.
    setAccessibleName(text);
}

void Pill::setText(const QString &text) {
    if (text == m_text) return;
    m_text = text;
    setAccessibleName(text);
    updateGeometry();
    update();
}

void Pill::setFill(const HVNColor &fill) {
    m_fill = fill;
    update();
}

void Pill::setTextColor(const HVNColor &color) {
    m_textColor = color;
    update();
}

void Pill::setSymbol(const QString &name) {
    m_symbol = name;
    updateGeometry();
    update();
}

void Pill::setPadding(qreal across, qreal upDown) {
    m_padX = across;
    m_padY = upDown;
    updateGeometry();
    update();
}

QSize Pill::sizeHint() const {
    const QFontMetricsF fm(font());
    // Rounded up so that a fraction isn't cut off: content 30.2 wide with padding 10 gives 50.2,
    // hence 51.
    return {int(std::ceil(2 * m_padX + contentWidth())), int(std::ceil(fm.height() + 2 * m_padY))};
}

qreal Pill::contentWidth() const {
    qreal w = QFontMetricsF(font()).horizontalAdvance(m_text);
    if (!m_symbol.isEmpty()) w += SymbolTable::sideFor(HVNFont::pixelSizeOf(font())) + kSymbolGap;
    return w;
}

void Pill::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = rect();
    p.setPen(Qt::NoPen);
    // Resolved at each paint, not stored, so the fill follows the widget's current look.
    p.setBrush(m_fill.resolve(this));
    p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
    const QColor ink = m_textColor.resolve(this);
    // Centred, so a chip stretched wider than its hint keeps its text in the middle.
    qreal x = (r.width() - contentWidth()) / 2;
    if (!m_symbol.isEmpty()) {
        const qreal side = SymbolTable::sideFor(HVNFont::pixelSizeOf(font()));
        const QPixmap pm = SymbolTable::pixmap(m_symbol, ink, side, devicePixelRatioF());
        p.drawPixmap(QRectF(x, (r.height() - side) / 2, side, side), pm, pm.rect());
        // The same step that contentWidth() adds for a symbol; if they differed, the content would
        // sit off centre.
        x += side + kSymbolGap;
    }
    p.setPen(ink);
    p.setFont(font());
    p.drawText(QRectF(x, 0, r.width() - x, r.height()), Qt::AlignLeft | Qt::AlignVCenter, m_text);
}

} // namespace ThemeKit
