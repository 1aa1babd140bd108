/*
 * Maps each accent to its stored name, its title and its colours. Parsing tries every accent
 * through toString(), so reading and writing share one set of names, and the colours come from one
 * table addressed by row and enum position.
 */
#include "ThemeKit/ThemeAccent.h"

#include "Platform/Json.h"

namespace ThemeKit {

namespace {
// The columns follow the order in which the enum declares the accents, because index() is the
// plain enum value.
constexpr quint32 kTable[3][5] = {
    {0x5C9420, 0x14857B, 0x2F80C8, 0xB86E00, 0x66716E},
    {0xA7E26E, 0x6FD6C6, 0x8CC8F7, 0xF2C46D, 0xD5DBD8},
    {0x4A7F16, 0x0F766E, 0x1F6FB5, 0x9A5B00, 0x4B5552},
};
} // namespace

QList<ThemeAccent> allThemeAccents() {
    return {ThemeAccent::Lime, ThemeAccent::Teal, ThemeAccent::Sky, ThemeAccent::Amber,
            ThemeAccent::Graphite};
}

QString toString(ThemeAccent a) {
    switch (a) {
    case ThemeAccent::Lime:
        return QStringLiteral("lime");
    case ThemeAccent::Teal:
        return QStringLiteral("teal");
    case ThemeAccent::Sky:
        return QStringLiteral("sky");
    case ThemeAccent::Amber:
        return QStringLiteral("amber");
    case ThemeAccent::Graphite:
        return QStringLiteral("graphite");
    }
    return {};
}

ThemeAccent themeAccentFromString(const QString &raw) {
    for (ThemeAccent a : allThemeAccents())
        if (toString(a) == raw) return a;
    throw Platform::DecodingError(QStringLiteral("$"), QStringLiteral("unknown accent \"%1\"").arg(raw));
}

QString title(ThemeAccent a) {
    const QString raw = toString(a);
    return raw.left(1).toUpper() + raw.mid(1);
}

int index(ThemeAccent a) {
    return int(a);
}

// The row is clamped, so 5 reads row 2; the accent is not, and must be a declared one.
quint32 AccentTable::value(int row, ThemeAccent a) {
    return kTable[qBound(0, row, 2)][index(a)];
}

// For Teal this gives 0x0F766E and 0x14857B.
std::pair<quint32, quint32> control(ThemeAccent a) {
    return {AccentTable::value(2, a), AccentTable::value(0, a)};
}

std::pair<quint32, quint32> highlight(ThemeAccent a) {
    return {AccentTable::value(2, a), AccentTable::value(1, a)};
}

} // namespace ThemeKit
