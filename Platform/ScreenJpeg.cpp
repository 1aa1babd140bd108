/*
 * Works out the target size, paints the picture onto an opaque canvas and encodes that into a byte
 * array in memory.
 */
#include "Platform/ScreenJpeg.h"

#include <QBuffer>
#include <QImageWriter>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace Platform {

std::optional<QByteArray> screenJpeg(const QImage &picture, int maxSide) {
    if (picture.isNull() || maxSide <= 0) return std::nullopt;
    // A 4000x1 picture with maxSide 2000 gets scale 0.5: width 2000, while the height of 0.5
    // truncates to 0 and is raised to 1.
    const double scale = std::min(1.0, double(maxSide) / std::max(picture.width(), picture.height()));
    const int width = std::max(1, int(std::trunc(picture.width() * scale)));
    const int height = std::max(1, int(std::trunc(picture.height() * scale)));
    QImage canvas(width, height, QImage::Format_RGB888);
    if (canvas.isNull()) return std::nullopt;
    canvas.fill(Qt::white);
    {
        // The block ends the painter before the canvas is read for encoding.
        QPainter painter(&canvas);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRect(0, 0, width, height), picture);
    }
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(82);
    if (!writer.write(canvas) || jpeg.isEmpty()) return std::nullopt;
    return jpeg;
}

} // namespace Platform
