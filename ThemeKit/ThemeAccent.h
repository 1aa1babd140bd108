#pragma once
// The user's accent colour. Raw values are stored under "hvnAccent"; the accent's position in
// allThemeAccents() indexes the accent table, the only source of accent colours.
#include <QList>
#include <QString>
#include <utility>

namespace ThemeKit {

enum class ThemeAccent { Lime, Teal, Sky, Amber, Graphite };

QList<ThemeAccent> allThemeAccents();
// "lime", "teal", "sky", "amber", "graphite".
QString toString(ThemeAccent a);
// Exact raw value only; throws Platform::DecodingError otherwise.
ThemeAccent themeAccentFromString(const QString &raw);
// The raw value with its first letter capitalised.
QString title(ThemeAccent a);
// 0 to 4.
int index(ThemeAccent a);

namespace AccentTable {
// Rows of 0xRRGGBB: 0 control colour (dark), 1 highlight colour (dark), 2 both colours (light).
quint32 value(int row, ThemeAccent a);
} // namespace AccentTable

// Raw 0xRRGGBB pairs, light first, dark second.
std::pair<quint32, quint32> control(ThemeAccent a);
std::pair<quint32, quint32> highlight(ThemeAccent a);

} // namespace ThemeKit
