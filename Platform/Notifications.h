#pragma once
// Shows notifications through the desktop's notification server (org.freedesktop.Notifications on
// the session bus) and hands what the user does with them (a button, or a click on the notification)
// to the router. Timed notifications go through NotificationScheduler; this shows at once.
// With the sandbox on nothing is posted.
#include "Platform/NotificationCategory.h"
#include "Platform/NotificationRequest.h"
#include "Platform/NotificationRouter.h"

#include <QCoroTask>
#include <QDBusConnection>
#include <QHash>
#include <QList>
#include <QObject>
#include <optional>

namespace Platform {

class Notifications : public QObject {
    Q_OBJECT
public:
    // The app name sent with every notification; servers find the desktop entry of the same name.
    static inline const QString appName = QStringLiteral("com.halvenor.Halvenor");
    // The title of the click-on-the-notification action; most servers don't show it.
    static inline const QString defaultActionTitle = QStringLiteral("Open");

    // On the session bus, answering to NotificationRouter::shared().
    static Notifications &shared();
    Notifications(const QDBusConnection &bus, NotificationRouter &router, QObject *parent = nullptr);

    // The buttons per category, for every notification shown from now on.
    void setCategories(const QList<NotificationCategory> &categories);
    QList<NotificationCategory> categories() const { return m_categories; }

    // Whether a notification server owns org.freedesktop.Notifications on the bus now; followed as
    // servers come and go (a bare window manager has none, a server may crash). True in the sandbox.
    bool serviceRunning() const;
    // There is no permission to ask for on a Linux desktop: the answer is whether notifications can be
    // shown now. Reminders are held either way, and shown once a server is there.
    bool requestPermission() const { return serviceRunning(); }
    // Said where the student switches reminders on while none can be shown ("Reminders can’t be
    // shown on this desktop: no notification service is running. …"); nullopt while they can.
    std::optional<QString> reminderProblem() const;

    // Shows the request now (its trigger is not looked at) and gives the server's id for it (0 in the
    // sandbox). A notification of the same identifier that is still on screen is replaced.
    // Throws NotificationError when there is no notification server or it refused.
    QCoro::Task<uint> show(NotificationRequest request);

    // The D-Bus arguments of a Notify call for the request, as they go out (exposed for tests).
    QStringList actionsFor(const NotificationRequest &request) const;

signals:
    // A request went to the server (serverId 0: held back by the sandbox).
    void shown(const Platform::NotificationRequest &request, uint serverId);
    // A notification server took the name on the bus (true) or left it (false).
    void serviceChanged(bool running);

private slots:
    void onActionInvoked(uint id, const QString &actionKey);
    void onClosed(uint id, uint reason);
    void onOwnerChanged(const QString &name, const QString &oldOwner, const QString &newOwner);

private:
    struct Shown {
        QString identifier;
        QString category;
        QVariantMap userInfo;
    };

    // A fast server's signals can overtake the reply that tells the id they are about: while a
    // Notify call is out, signals for ids we don't know yet wait here.
    struct Early {
        uint id;
        QString actionKey;
        bool closed;
    };
    void settle();

    QDBusConnection m_bus;
    bool m_running = false;
    int m_inFlight = 0;
    QList<Early> m_early;
    NotificationRouter &m_router;
    QList<NotificationCategory> m_categories;
    QHash<uint, Shown> m_shown;            // server id → what we showed under it, until it is closed
    QHash<QString, uint> m_idOfIdentifier; // our identifier → the server id still on screen
};

} // namespace Platform
