#pragma once
// The one place notification responses of the whole app go: homework reminders to the school
// tool (its Homework tab in the hub), the updater's note to its what's-new, and everything else
// (the screen tool's to-do reminders, bare ids) to the screen tool once it runs; while it doesn't,
// those are only completed.
#include "Platform/NotificationResponse.h"

#include <QObject>
#include <functional>

namespace Halvenor {

class HubRouter : public QObject {
    Q_OBJECT
public:
    static inline const QString updatedId = QStringLiteral("hvn-updated");

    explicit HubRouter(QObject *parent = nullptr);

    // Claims the app's identifiers at the platform's router; again after a tool took some over.
    void install();
    void route(const Platform::NotificationResponse &response);

    // The updater's what's-new; empty while no updater is built in.
    std::function<void()> whatsNew;

signals:
    // Where a response went: "school", "updater", "screen" or "" (completed only).
    void routed(const QString &identifier, const QString &to);
};

} // namespace Halvenor
