#pragma once
#include <QRectF>
#include <QString>

namespace Platform {

// One line of words read off a picture. The box is normalised (origin bottom left, y upwards) so
// that the reading order and the mail's screen text work the same for any picture size; the
// recognizer turns Tesseract's pixel boxes into this once.
struct RecognizedPiece {
    QRectF box;
    QString text;
    bool operator==(const RecognizedPiece &) const = default;
};

} // namespace Platform
