#pragma once
// The mail tool's open-at-login switch: the app's one autostart entry.
#include <QString>
#include <optional>

namespace EmailKit::LoginItem {

// The sentence for a refused change.
QString refusedText();

bool isOn();
// nullopt when done, else refusedText() (the system's own reason is not passed on).
std::optional<QString> set(bool on);

} // namespace EmailKit::LoginItem
