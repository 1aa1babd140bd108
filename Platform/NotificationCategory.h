#pragma once
#include "Platform/NotificationAction.h"

#include <QList>
#include <QString>

namespace Platform {

// The buttons that notifications of one category carry ("TODO" → "DONE" titled "Mark Done").
struct NotificationCategory {
    QString identifier;
    QList<NotificationAction> actions;

    bool operator==(const NotificationCategory &) const = default;
};

} // namespace Platform
