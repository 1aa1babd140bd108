#include "ThemeKit/HVNFont.h"

#include "ThemeKit/Resources.h"

#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QScreen>
#include <cmath>

namespace ThemeKit::HVNFont {

namespace {
std::optional<bool> g_loaded;
QString g_path;

QString fontPath() {
    return g_path.isEmpty() ? resourcePath() : g_path;
}
} // namespace

QString resourcePath() {
    return QStringLiteral(":/hvn/fonts/InterVariable.ttf");
}

void registerFont() {
    if (g_loaded) return;
    // An Inter installed on the system (fonts-inter) draws the same faces: a bundled copy beside it
    // would only be a second one in memory. A file given on purpose is still registered.
    if (g_path.isEmpty() && QFontDatabase::families().contains(QLatin1String(family))) {
        g_loaded = true;
        return;
    }
    Resources::ensureLoaded();
    const QString path = fontPath();
    if (!QFile::exists(path)) {
        g_loaded = false;
        return;
    }
    const int id = QFontDatabase::addApplicationFont(path);
    if (id >= 0 && QFontDatabase::applicationFontFamilies(id).contains(QLatin1String(family))) {
        g_loaded = true;
        return;
    }
    // The file didn't register (or isn't the face we expect); the face may still be known to the
    // font database, e.g. registered earlier or installed on the system.
    g_loaded = QFontDatabase::families().contains(QLatin1String(family));
}

std::optional<bool> loaded() {
    return g_loaded;
}

void setPixelSize(QFont &font, qreal size) {
    if (size <= 0) return;
    if (std::abs(size - std::round(size)) < 0.01) {
        font.setPixelSize(int(std::round(size)));
        return;
    }
    // QFont takes whole pixels only; a fractional pixel size goes through points at the
    // screen's logical resolution.
    qreal dpi = 96;
    if (const QScreen *s = QGuiApplication::primaryScreen()) dpi = s->logicalDotsPerInchY();
    font.setPointSizeF(size * 72.0 / dpi);
}

qreal pixelSizeOf(const QFont &font) {
    if (font.pixelSize() > 0) return font.pixelSize();
    qreal dpi = 96;
    if (const QScreen *s = QGuiApplication::primaryScreen()) dpi = s->logicalDotsPerInchY();
    return font.pointSizeF() * dpi / 72.0;
}

QFont sans(qreal size, QFont::Weight weight) {
    registerFont();
    QFont f = *g_loaded ? QFont(QString::fromLatin1(family))
                        : QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    setPixelSize(f, size);
    f.setWeight(weight);
    f.setStyleStrategy(QFont::PreferAntialias);
    return f;
}

QFont mono(qreal size, QFont::Weight weight) {
    QFont f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    f.setStyleHint(QFont::Monospace);
    f.setFixedPitch(true);
    setPixelSize(f, size);
    f.setWeight(weight);
    return f;
}

void resetForTest(const QString &path) {
    g_loaded.reset();
    g_path = path;
}

} // namespace ThemeKit::HVNFont
