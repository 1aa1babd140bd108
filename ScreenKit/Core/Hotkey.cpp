/*
 * Keeps at most one global shortcut grabbed. registerShortcut translates the setting through
 * keyFor, swaps the grab on a single GlobalHotKey object and records the problem, if any; a key
 * press then runs the static action.
 */
#include "ScreenKit/Core/Hotkey.h"

#include <X11/keysym.h>

namespace ScreenKit {

Hotkey &Hotkey::shared() {
    static Hotkey *hotkey = new Hotkey; // never released: the grab's filter lives as long as the app
    return *hotkey;
}

std::optional<Platform::GlobalHotKey::Key> Hotkey::keyFor(Shortcut shortcut) {
    switch (shortcut) {
    case Shortcut::optionSpace:
        return Platform::GlobalHotKey::Key{XK_space, Qt::AltModifier};
    case Shortcut::shiftCmdSpace:
        return Platform::GlobalHotKey::Key{XK_space, Qt::ShiftModifier | Qt::ControlModifier};
    case Shortcut::ctrlOptionS:
        return Platform::GlobalHotKey::Key{XK_s, Qt::ControlModifier | Qt::AltModifier};
    case Shortcut::off:
        break;
    }
    return std::nullopt;
}

bool Hotkey::registerShortcut(Shortcut shortcut) {
    // Released before the new choice is looked at, so the old key is gone even for off or when the
    // new grab fails.
    if (m_key) m_key->release();
    m_problem.reset();
    const std::optional<Platform::GlobalHotKey::Key> key = keyFor(shortcut);
    if (!key) return true;
    if (!m_key) {
        m_key = new Platform::GlobalHotKey;
        // Connected only when the object is made, so repeated registrations don't run the action
        // twice. The lambda reads action at each press, so it can be set or replaced later.
        QObject::connect(m_key, &Platform::GlobalHotKey::pressed, [] {
            if (action) action();
        });
    }
    // grab returns a problem text or nothing, so an empty result means success.
    m_problem = m_key->grab(*key);
    return !m_problem;
}

} // namespace ScreenKit
