/*
 * Shows a picture cropped to a small rounded frame. The constructor keeps one reduced copy, and
 * each paint fits that copy to the widget, then draws the border and, when the picture is not in
 * use, an eye symbol on top. A null image leaves just the frame and the symbol.
 */
#include "ScreenKit/Screens/Thumbnail.h"

#include "ScreenKit/Capture/ScreenLook.h"

#include "ThemeKit/ContinuousCorners.h"
#include "ThemeKit/HVN.h"
#include "ThemeKit/SymbolTable.h"

#include <QPainter>

namespace ScreenKit {

Thumbnail::Thumbnail(const QImage &image, bool inUse, QWidget *parent)
    : QWidget(parent)
    , m_inUse(inUse) {
    setFixedSize(86, 52);
    // One scaled copy is enough: a whole screen picture would be scaled at every paint otherwise.
    if (!image.isNull())
        m_image =
            image.scaled(ScreenLook::previewSize(), Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
}

void Thumbnail::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF r = rect();
    const QPainterPath shape = ThemeKit::continuousRoundedRect(r, 7);
    p.setOpacity(m_inUse ? 1 : 0.35);
    p.setClipPath(shape);
    if (!m_image.isNull()) {
        QSizeF size = m_image.size();
        // Scales to cover the frame, and the negative offset below centres what overflows. A 160 ×
        // 100 copy becomes 86 × 53.75 and is drawn at y = -0.875, the clip cutting both edges.
        size.scale(r.size(), Qt::KeepAspectRatioByExpanding);
        p.drawImage(QRectF(QPointF((r.width() - size.width()) / 2, (r.height() - size.height()) / 2), size),
                    m_image);
    }
    p.setClipping(false);
    p.setPen(QPen(ThemeKit::HVN::ink().opacity(0.15).resolve(this), 1));
    p.drawPath(ThemeKit::continuousBorder(r, 7, 1));
    if (!m_inUse) {
        // Back to full opacity, or the symbol would be as faint as the dimmed picture and border.
        p.setOpacity(1);
        const qreal side = ThemeKit::SymbolTable::sideFor(13);
        p.drawPixmap(QPointF((r.width() - side) / 2, (r.height() - side) / 2),
                     ThemeKit::SymbolTable::pixmap(QStringLiteral("eye.slash"),
                                                   ThemeKit::HVN::muted().resolve(this), side,
                                                   devicePixelRatioF()));
    }
}

} // namespace ScreenKit
