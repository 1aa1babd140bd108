#pragma once
#include "Platform/NotificationTrigger.h"

#include <QString>
#include <QVariantMap>

namespace Platform {

// One notification to show, held by the scheduler under its identifier until its trigger comes.
struct NotificationRequest {
    QString identifier;
    QString title;
    QString body;
    QString category;     // empty: no buttons beyond the click on the notification itself
    QVariantMap userInfo; // handed back with the response
    bool sound = true;    // the notification server's default sound
    NotificationTrigger trigger;

    bool operator==(const NotificationRequest &) const = default;
};

} // namespace Platform
