#pragma once
// The hub's open-at-login switch, over the app's one autostart entry.
#include <QString>
#include <optional>

namespace Halvenor::HubLoginItem {

bool isOn();
// Nothing on success; the sentence the settings page shows when the system refused.
std::optional<QString> set(bool on);

inline const QString refusal =
    QStringLiteral("The system didn’t allow that. Check that your autostart folder (~/.config/autostart) "
                   "can be written and try again.");

} // namespace Halvenor::HubLoginItem
