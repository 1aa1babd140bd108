#pragma once
#include <QString>
#include <QVariantMap>

namespace Platform {

// What the user did with a notification we showed.
struct NotificationResponse {
    // The action id of a click on the notification itself (not on one of its buttons).
    static inline const QString defaultAction = QStringLiteral("default");

    QString identifier; // the request's identifier
    QString actionId;   // a category action's identifier, or defaultAction
    QString category;
    QVariantMap userInfo;

    bool operator==(const NotificationResponse &) const = default;
};

} // namespace Platform
