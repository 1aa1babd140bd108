#pragma once
#include <QRectF>
#include <QString>

namespace Platform {

// One line of words read off a picture. The box is in normalised picture coordinates: 0 to 1 on both
// axes, origin at the bottom left, y growing upwards.
struct RecognizedPiece {
    QRectF box;
    QString text;
    bool operator==(const RecognizedPiece &) const = default;
};

} // namespace Platform
