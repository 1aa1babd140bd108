#pragma once
#include "ScreenKit/Core/AnswerLength.h"
#include "ScreenKit/Core/LookMode.h"
#include "ScreenKit/Core/Shortcut.h"

#include <QJsonValue>

namespace ScreenKit {

// The screen tool's settings; Settings() is the default.
struct Settings {
    Shortcut shortcut = Shortcut::optionSpace; // global shortcut that opens the panel
    LookMode look = LookMode::window;          // what is captured when the panel opens
    AnswerLength length = AnswerLength::normal;
    bool useClaude = false; // answer with Claude (when a key is stored) rather than on-device
    bool welcomed = false;  // the welcome card was seen

    bool operator==(const Settings &) const = default;

    // Tolerant, key by key: a key that is missing, null, of the wrong type or (for the choices) not
    // a raw value keeps its default; anything but an object gives Settings(). Never throws.
    static Settings fromJson(const QJsonValue &v);
};

// All five keys, always.
QJsonValue toJson(const Settings &settings);

} // namespace ScreenKit
