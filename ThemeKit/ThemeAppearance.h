#pragma once
// The user's choice of light or dark look. Raw values are stored under "hvnAppearance".
#include <QList>
#include <QString>

namespace ThemeKit {

enum class ThemeAppearance { Dark, Light, System };

// All cases in picker order.
QList<ThemeAppearance> allThemeAppearances();
// The stored raw value: "dark", "light", "system".
QString toString(ThemeAppearance a);
// Exact raw value only; throws Platform::DecodingError otherwise.
ThemeAppearance themeAppearanceFromString(const QString &raw);
// The picker's title.
QString title(ThemeAppearance a);

} // namespace ThemeKit
