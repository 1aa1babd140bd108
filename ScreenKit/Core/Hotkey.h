#pragma once
// The screen tool's one global shortcut. The tool registers the chosen Shortcut at launch and whenever
// the setting changes, and shows a problem text naming the shortcut when the registration fails.
#include "Platform/GlobalHotKey.h"
#include "ScreenKit/Core/Shortcut.h"

#include <functional>
#include <optional>

namespace ScreenKit {

class Hotkey {
public:
    // Made on first use and kept for the whole run.
    static Hotkey &shared();

    // Runs on the main thread, after the key event was handled, whenever the shortcut is pressed.
    static inline std::function<void()> action;

    // The key and modifiers a shortcut stands for; nullopt for off.
    static std::optional<Platform::GlobalHotKey::Key> keyFor(Shortcut shortcut);

    // Releases the current key, then grabs the shortcut's. True when the key is in place (always for
    // off, which only releases). On false no shortcut is active until a later registration succeeds.
    bool registerShortcut(Shortcut shortcut);
    // Why the last registration failed (another program holds the key, no X11 session…).
    std::optional<QString> problem() const { return m_problem; }

    Hotkey(const Hotkey &) = delete;
    Hotkey &operator=(const Hotkey &) = delete;

private:
    Hotkey() = default;

    Platform::GlobalHotKey *m_key = nullptr; // made at the first registration of a key, never released
    std::optional<QString> m_problem;
};

} // namespace ScreenKit
