/*
 * Draws a picture, scaled by fittedSize(), onto a white canvas and encodes that as JPEG in memory.
 */
#include "Platform/Jpeg.h"

#include <QBuffer>
#include <QPainter>
#include <algorithm>

namespace Platform::Jpeg {

QSize fittedSize(QSize picture, int maxSide) {
    const int longer = std::max(picture.width(), picture.height());
    // With maxSide 2000, 4000×10 gives 0.5 and so 2000×5, while 100×100 is capped at 1.
    const double scale = longer > 0 ? std::min(1.0, double(maxSide) / longer) : 1.0;
    return {std::max(1, int(picture.width() * scale)), std::max(1, int(picture.height() * scale))};
}

std::optional<QByteArray> encode(const QImage &image, int maxSide) {
    if (image.isNull() || maxSide < 1) return std::nullopt;
    const QSize size = fittedSize(image.size(), maxSide);
    QImage canvas(size, QImage::Format_RGB32);
    if (canvas.isNull()) return std::nullopt;
    // A new QImage is uninitialised, so the white must go in before drawing.
    canvas.fill(Qt::white);
    {
        // Scoped so that the painter has let go of the canvas before it is saved.
        QPainter p(&canvas);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(QRect(QPoint(0, 0), size), image);
    }
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    if (!canvas.save(&buffer, "JPEG", 82) || out.isEmpty()) return std::nullopt;
    return out;
}

} // namespace Platform::Jpeg
