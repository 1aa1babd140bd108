#pragma once
// A picture for a language model: never larger than maxSide on its longer side, transparent parts white,
// JPEG at quality 82.
#include <QByteArray>
#include <QImage>
#include <optional>

namespace Platform::Jpeg {

// The size the picture is drawn at: scaled down to fit maxSide (never enlarged), each side at least 1.
QSize fittedSize(QSize picture, int maxSide);
// The JPEG file; nullopt when there is no picture or it can't be encoded.
std::optional<QByteArray> encode(const QImage &image, int maxSide = 2000);

} // namespace Platform::Jpeg
