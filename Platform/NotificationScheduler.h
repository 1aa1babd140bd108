#pragma once
// The app's pending timed notifications, held in this process by identifier. Linux desktops have no
// scheduled notifications, so the owner of each kind re-adds its requests at every start from its own
// data (nothing pending survives the process). A request is shown at its trigger's wall-clock time:
// the next one is timed to the millisecond, but never more than a minute ahead, and everything is
// re-checked when the machine wakes and when the clock is set, so sleep, clock and zone changes
// can't make one fire late by more than that minute.
#include "Platform/NotificationRequest.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QTimer>
#include <functional>

namespace Platform {

class Notifications;
class Wake;

class NotificationScheduler : public QObject {
    Q_OBJECT
public:
    // Showing through Notifications::shared(), re-checking on Wake::shared().
    static NotificationScheduler &shared();
    NotificationScheduler(Notifications &poster, Wake *wake, QObject *parent = nullptr);

    // Holds the request until its trigger; a pending request of the same identifier is replaced.
    // False, and nothing held (an earlier request of that identifier is still removed), when the
    // identifier is empty or the trigger's moment is not later than now or doesn't exist.
    bool add(const NotificationRequest &request);
    // Drops the pending requests of these identifiers (those waiting for a server too); shown
    // notifications are not touched.
    void remove(const QStringList &identifiers);
    // Drops every pending request whose identifier begins with the prefix.
    void removePrefixed(const QString &prefix);
    // In the order they were added.
    QList<NotificationRequest> pending() const { return m_pending; }
    // Due requests that found no notification server, in the order they came due: each is shown
    // when a server takes the name on the bus.
    QList<NotificationRequest> waiting() const { return m_waiting; }

    // Shows what is due now and times the next check. Runs by itself; public for wake-like events the
    // owner knows of.
    void recheck();

    // The clock the triggers are compared with (tests pin it); nullptr: the system clock.
    void setClock(std::function<QDateTime()> now);
    QDateTime now() const;

    // The longest wait between two checks.
    static constexpr int maxWaitMs = 60 * 1000;

signals:
    // Handed to the notification server (or held back by the sandbox).
    void delivered(const Platform::NotificationRequest &request);
    // Not shown: the server refused it, or there was none (then it waits for one).
    void failed(const Platform::NotificationRequest &request, const QString &message);

private:
    void arm();
    void show(NotificationRequest request);

    Notifications &m_poster;
    QList<NotificationRequest> m_pending;
    QList<NotificationRequest> m_toShow;  // due, waiting for the one before them to reach the server
    QList<NotificationRequest> m_waiting; // due while no server was there
    bool m_showing = false;
    QTimer m_timer;
    std::function<QDateTime()> m_clock;
};

} // namespace Platform
