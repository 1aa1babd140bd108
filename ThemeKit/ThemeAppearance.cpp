/*
 * Converts the appearance choice to and from its stored name and gives its title. Parsing compares
 * against toString(), so the names are spelled in one place.
 */
#include "ThemeKit/ThemeAppearance.h"

#include "Platform/Json.h"

namespace ThemeKit {

QList<ThemeAppearance> allThemeAppearances() {
    return {ThemeAppearance::Dark, ThemeAppearance::Light, ThemeAppearance::System};
}

QString toString(ThemeAppearance a) {
    switch (a) {
    case ThemeAppearance::Dark:
        return QStringLiteral("dark");
    case ThemeAppearance::Light:
        return QStringLiteral("light");
    case ThemeAppearance::System:
        return QStringLiteral("system");
    }
    return {};
}

// The comparison is case-sensitive: "dark" is found, while "Dark" or an empty string throws.
ThemeAppearance themeAppearanceFromString(const QString &raw) {
    for (ThemeAppearance a : allThemeAppearances())
        if (toString(a) == raw) return a;
    throw Platform::DecodingError(QStringLiteral("$"), QStringLiteral("unknown appearance \"%1\"").arg(raw));
}

// Written out case by case, since "Match System" can't be derived from the raw value "system".
QString title(ThemeAppearance a) {
    switch (a) {
    case ThemeAppearance::Dark:
        return QStringLiteral("Dark");
    case ThemeAppearance::Light:
        return QStringLiteral("Light");
    // Follows the desktop's colour-scheme setting.
    case ThemeAppearance::System:
        return QStringLiteral("Match System");
    }
    return {};
}

} // namespace ThemeKit
