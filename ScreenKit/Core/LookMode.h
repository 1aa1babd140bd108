#pragma once
// What the panel looks at when it opens. The raw values are stored in the tool's data file.
#include <QList>
#include <QString>
#include <optional>

namespace ScreenKit {

enum class LookMode { window, screen, off };

// In the order of the settings picker.
const QList<LookMode> &allLookModes();
// The raw value, which is also the id.
QString toString(LookMode mode);
// Exactly a raw value (case-sensitive), else nullopt.
std::optional<LookMode> lookModeFromString(const QString &text);
QString label(LookMode mode);

} // namespace ScreenKit
