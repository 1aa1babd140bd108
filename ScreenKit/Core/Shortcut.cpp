/*
 * Maps the shortcut choices to the raw text that is stored and to the label that is shown, and
 * reads raw text back. The two texts differ: shiftCmdSpace is stored under that name but shown as
 * "Shift Ctrl Space".
 */
#include "ScreenKit/Core/Shortcut.h"

namespace ScreenKit {

// shortcutFromString() searches this list, so a choice left out of it could be written but not
// read back.
const QList<Shortcut> &allShortcuts() {
    static const QList<Shortcut> all{Shortcut::optionSpace, Shortcut::shiftCmdSpace, Shortcut::ctrlOptionS,
                                     Shortcut::off};
    return all;
}

QString toString(Shortcut shortcut) {
    switch (shortcut) {
    case Shortcut::optionSpace:
        return QStringLiteral("optionSpace");
    case Shortcut::shiftCmdSpace:
        return QStringLiteral("shiftCmdSpace");
    case Shortcut::ctrlOptionS:
        return QStringLiteral("ctrlOptionS");
    case Shortcut::off:
        break;
    }
    return QStringLiteral("off");
}

std::optional<Shortcut> shortcutFromString(const QString &text) {
    for (const Shortcut s : allShortcuts())
        if (toString(s) == text) return s;
    return std::nullopt;
}

QString label(Shortcut shortcut) {
    switch (shortcut) {
    case Shortcut::optionSpace:
        return QStringLiteral("Alt Space");
    case Shortcut::shiftCmdSpace:
        return QStringLiteral("Shift Ctrl Space");
    case Shortcut::ctrlOptionS:
        return QStringLiteral("Ctrl Alt S");
    case Shortcut::off:
        break;
    }
    return QStringLiteral("Off");
}

QString unavailableText(Shortcut shortcut) {
    return label(shortcut) + QStringLiteral(" isn’t available. Change it in Settings.");
}

} // namespace ScreenKit
