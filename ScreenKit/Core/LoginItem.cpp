/*
 * Passes the autostart switch on to the platform and reduces its failures to one sentence.
 */
#include "ScreenKit/Core/LoginItem.h"

#include "Platform/LoginItem.h"

namespace ScreenKit::LoginItem {

bool isOn() {
    return Platform::LoginItem::isOn();
}

std::optional<QString> set(bool on) {
    // A result that tests true is a failure; its details are dropped.
    if (Platform::LoginItem::set(on)) return problemText;
    return std::nullopt;
}

} // namespace ScreenKit::LoginItem
