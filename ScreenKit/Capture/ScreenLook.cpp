/*
 * Describes one look at the screen in words for the prompts and shrinks its picture for keeping.
 * Before pack() a call to pictureJpeg() encodes the image anew; afterwards it returns the stored
 * bytes.
 */
#include "ScreenKit/Capture/ScreenLook.h"

#include "Platform/ScreenJpeg.h"

namespace ScreenKit {

QString ScreenLook::text() const {
    return lines.join(QLatin1Char('\n'));
}

int ScreenLook::wordCount() const {
    int count = 0;
    for (const QString &line : lines) {
        bool inWord = false;
        for (const QChar c : line) {
            const bool space = c.isSpace();
            if (!space && !inWord) ++count;
            // The flag starts afresh on each line, so a word split over two lines counts twice.
            inWord = !space;
        }
    }
    return count;
}

QString ScreenLook::place() const {
    if (whole) return QStringLiteral("my whole screen (I’m using ") + appName + QStringLiteral(")");
    if (!windowTitle.isEmpty())
        return QStringLiteral("a window in ") + appName + QStringLiteral(" called “") + windowTitle +
               QStringLiteral("”");
    return QStringLiteral("a window in ") + appName;
}

void ScreenLook::pack() {
    if (image.isNull()) return;
    std::optional<QByteArray> packed = Platform::screenJpeg(image);
    if (!packed) return;
    jpeg = std::move(*packed);
    // Expanding fills the 172 x 104 box and may overshoot one side: 1920 x 1080 becomes 184 x 104.
    // The image must still exist here, so it is dropped last.
    preview = image.scaled(previewSize(), Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    image = QImage();
}

std::optional<QByteArray> ScreenLook::pictureJpeg() const {
    if (!jpeg.isEmpty()) return jpeg;
    return Platform::screenJpeg(image);
}

} // namespace ScreenKit
