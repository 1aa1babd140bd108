#pragma once
#include <QByteArray>
#include <QImage>
#include <optional>

namespace Platform {

// A picture of the screen as a JPEG file for a model: scaled so that its longer side is at most
// maxSide (never enlarged; each side at least 1), drawn with smooth scaling over opaque white
// (transparent parts come out white), quality 82. nullopt for a null picture or a failed encoding.
std::optional<QByteArray> screenJpeg(const QImage &picture, int maxSide = 2000);

} // namespace Platform
