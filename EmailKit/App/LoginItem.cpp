/*
 * Passes the open-at-login switch to the platform layer and turns a refused change into one
 * translated sentence.
 */
#include "EmailKit/App/LoginItem.h"

#include "Platform/LoginItem.h"

#include <QCoreApplication>

namespace EmailKit::LoginItem {

QString refusedText() {
    return QCoreApplication::translate(
        "EmailKit::LoginItem",
        "The system didn’t allow that. Check that your autostart folder (~/.config/autostart) can be "
        "written and try again.");
}

bool isOn() {
    return Platform::LoginItem::isOn();
}

std::optional<QString> set(bool on) {
    // A result that tests true means refusal; success falls through to nullopt.
    if (Platform::LoginItem::set(on)) return refusedText();
    return std::nullopt;
}

} // namespace EmailKit::LoginItem
