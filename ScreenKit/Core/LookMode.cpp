/*
 * Converts look modes to and from their stored text and gives their picker labels. Reading goes
 * through allLookModes and toString, so the two directions can't drift apart.
 */
#include "ScreenKit/Core/LookMode.h"

namespace ScreenKit {

// A mode left out of this list could still be written by toString but not read back by
// lookModeFromString.
const QList<LookMode> &allLookModes() {
    static const QList<LookMode> all{LookMode::window, LookMode::screen, LookMode::off};
    return all;
}

QString toString(LookMode mode) {
    switch (mode) {
    case LookMode::window:
        return QStringLiteral("window");
    case LookMode::screen:
        return QStringLiteral("screen");
    case LookMode::off:
        break;
    }
    // off leaves the switch and ends here, so every path returns a value.
    return QStringLiteral("off");
}

std::optional<LookMode> lookModeFromString(const QString &text) {
    for (const LookMode m : allLookModes())
        if (toString(m) == text) return m;
    return std::nullopt;
}

QString label(LookMode mode) {
    switch (mode) {
    case LookMode::window:
        return QStringLiteral("The window I’m using");
    case LookMode::screen:
        return QStringLiteral("My whole screen");
    case LookMode::off:
        break;
    }
    return QStringLiteral("Nothing, until I click “Look at my screen”");
}

} // namespace ScreenKit
