/*
 * Forwards recognition, reading order and JPEG encoding to the platform layer without adding steps
 * of its own.
 */
#include "EmailKit/Digest/ScreenText.h"

#include "Platform/Jpeg.h"
#include "Platform/ReadingOrder.h"
#include "Platform/TextRecognizer.h"

namespace EmailKit::ScreenText {

// The by-value image is moved onward, leaving the caller's own copy usable.
QCoro::Task<QStringList> lines(QImage image) {
    return Platform::TextRecognizer::readLines(std::move(image));
}

QStringList order(const QList<Platform::RecognizedPiece> &pieces) {
    return Platform::ReadingOrder::order(pieces);
}

std::optional<QByteArray> jpeg(const QImage &image, int maxSide) {
    return Platform::Jpeg::encode(image, maxSide);
}

} // namespace EmailKit::ScreenText
