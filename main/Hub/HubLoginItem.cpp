#include "main/Hub/HubLoginItem.h"

#include "Platform/LoginItem.h"

namespace Halvenor::HubLoginItem {

bool isOn() {
    return Platform::LoginItem::isOn();
}

std::optional<QString> set(bool on) {
    // The cause is for logs only; the user gets one sentence whatever went wrong.
    if (Platform::LoginItem::set(on)) return refusal;
    return std::nullopt;
}

} // namespace Halvenor::HubLoginItem
