#pragma once
// The look's fonts: `sans` is the bundled Inter variable face (the system font when it can't be
// used), `mono` is always the system's monospaced font. Sizes are pixels (one point of the
// layouts = one device-independent pixel).
#include <QFont>
#include <QString>
#include <optional>

namespace ThemeKit::HVNFont {

// The family the bundled file provides.
inline constexpr const char *family = "Inter";
// Where the bundled file lives among the resources.
QString resourcePath();

// Registers the bundled face once per process; later calls do nothing.
void registerFont();
// Unset until registerFont() ran, then whether `sans` uses the bundled face.
std::optional<bool> loaded();

QFont sans(qreal size, QFont::Weight weight = QFont::Normal);
QFont mono(qreal size, QFont::Weight weight = QFont::Medium);

// Sets a size in pixels, fractions included (10.5 and 13.5 are used by the layouts).
void setPixelSize(QFont &font, qreal size);
// The size in pixels, also of a font holding a fractional size in points.
qreal pixelSizeOf(const QFont &font);

// Tests only: forget the registration and take the face from `path` at the next registerFont().
void resetForTest(const QString &path);

} // namespace ThemeKit::HVNFont
