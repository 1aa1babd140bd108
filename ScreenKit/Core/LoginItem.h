#pragma once
// The screen tool's open-at-login switch. It changes the app's one autostart entry, the same one the
// hub's and the mail tool's switches change.
#include <QString>
#include <optional>

namespace ScreenKit::LoginItem {

inline const QString problemText =
    QStringLiteral("The system didn’t allow that. Check that your autostart folder (~/.config/autostart) "
                   "can be written and try again.");

bool isOn();
// nullopt on success, else problemText (whatever the cause).
std::optional<QString> set(bool on);

} // namespace ScreenKit::LoginItem
