#pragma once
#include <QString>

namespace Platform {

// A button on a notification: the id its response carries and the title shown.
struct NotificationAction {
    QString identifier;
    QString title;

    bool operator==(const NotificationAction &) const = default;
};

} // namespace Platform
