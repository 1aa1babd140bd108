/*
 * Paints one symbol centred in a plain widget, resolving its colour at each paint. The symbol's
 * side comes from the font size alone; a frame set by the caller changes only the size hint.
 */
#include "ThemeKit/SymbolView.h"

#include "ThemeKit/SymbolTable.h"

#include <QPainter>
#include <cmath>

namespace ThemeKit {

SymbolView::SymbolView(const QString &name, qreal size, const HVNColor &color, QWidget *parent,
                       QFont::Weight weight)
    : QWidget(parent)
    , m_name(name)
    , m_size(size)
    , m_color(color)
    , m_weight(weight) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void SymbolView::setName(const QString &name) {
    if (name == m_name) return;
    m_name = name;
    // The side does not depend on the name, so a repaint is enough; setFrameSize() must also tell
    // the layout.
    update();
}

void SymbolView::setColor(const HVNColor &color) {
    m_color = color;
    update();
}

void SymbolView::setFrameSize(QSize size) {
    m_frame = size;
    updateGeometry();
    update();
}

QSize SymbolView::sizeHint() const {
    // A default QSize is invalid and means no frame, so passing QSize() brings back the symbol's
    // own side, while 0 by 0 counts as a real frame.
    if (m_frame.isValid()) return m_frame;
    const int side = int(SymbolTable::sideFor(m_size));
    return {side, side};
}

void SymbolView::paintEvent(QPaintEvent *) {
    const qreal side = SymbolTable::sideFor(m_size);
    const QPixmap pm =
        SymbolTable::pixmap(m_name, m_color.resolve(this), side, devicePixelRatioF(), m_weight);
    if (pm.isNull()) return;
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawPixmap(QRectF((width() - side) / 2, (height() - side) / 2, side, side), pm, pm.rect());
}

} // namespace ThemeKit
