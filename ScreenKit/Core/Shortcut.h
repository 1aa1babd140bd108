#pragma once
// The screen tool's global shortcut choices, in the order of the settings picker. The raw values are
// stored in the tool's data file and never change; the labels use this desktop's key names.
#include <QList>
#include <QString>
#include <optional>

namespace ScreenKit {

enum class Shortcut {
    optionSpace,   // Alt+Space
    shiftCmdSpace, // Shift+Ctrl+Space
    ctrlOptionS,   // Ctrl+Alt+S
    off,
};

const QList<Shortcut> &allShortcuts();

// The raw value, which is also the id.
QString toString(Shortcut shortcut);
// Exactly a raw value (case-sensitive), else nullopt.
std::optional<Shortcut> shortcutFromString(const QString &text);
// "Alt Space", "Shift Ctrl Space", "Ctrl Alt S", "Off".
QString label(Shortcut shortcut);
// Said wherever the shortcut would be offered while it could not be registered (the desktop or
// another app owns it): "Alt Space isn’t available. Change it in Settings."
QString unavailableText(Shortcut shortcut);

} // namespace ScreenKit
