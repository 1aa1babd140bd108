#include "ThemeKit/Pill.h"

#include "ThemeKit/HVN.h"
#include "ThemeKit/HVNFont.h"
#include "ThemeKit/SymbolTable.h"

#include <QPainter>
#include <cmath>

namespace ThemeKit {

namespace {
constexpr qreal kPadX = 10, kPadY = 4, kSymbolGap = 5;
}

Pill::Pill(const QString &text, QWidget *parent)
    : QWidget(parent)
    , m_text(text)
    , m_fill(HVN::surface2())
    , m_textColor(HVN::ink()) {
    setFont(HVNFont::sans(12, QFont::Medium));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void Pill::setText(const QString &text) {
    if (text == m_text) return;
    m_text = text;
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

QSize Pill::sizeHint() const {
    const QFontMetricsF fm(font());
    qreal w = 2 * kPadX + fm.horizontalAdvance(m_text);
    if (!m_symbol.isEmpty()) w += SymbolTable::sideFor(font().pixelSize()) + kSymbolGap;
    return {int(std::ceil(w)), int(std::ceil(fm.height() + 2 * kPadY))};
}

void Pill::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = rect();
    p.setPen(Qt::NoPen);
    p.setBrush(m_fill.resolve(this));
    p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
    const QColor ink = m_textColor.resolve(this);
    qreal x = kPadX;
    if (!m_symbol.isEmpty()) {
        const qreal side = SymbolTable::sideFor(font().pixelSize());
        const QPixmap pm = SymbolTable::pixmap(m_symbol, ink, side, devicePixelRatioF());
        p.drawPixmap(QRectF(x, (r.height() - side) / 2, side, side), pm, pm.rect());
        x += side + kSymbolGap;
    }
    p.setPen(ink);
    p.setFont(font());
    p.drawText(QRectF(x, 0, r.width() - x - kPadX + 1, r.height()), Qt::AlignLeft | Qt::AlignVCenter, m_text);
}

} // namespace ThemeKit
