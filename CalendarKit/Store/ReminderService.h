#pragma once
// Homework reminders on the desktop's notifications: each schedule drops every pending "bq-hw-"
// request from the app's notification scheduler and holds the new set, each at its whole minute.
// Nothing pending outlives the process, so the tool schedules again at every start. With the
// platform sandbox on, requests are held but never reach the notification server.
#include "CalendarKit/Store/Reminders.h"

namespace Platform {
class NotificationScheduler;
}

namespace CalendarKit {

class ReminderService : public Reminders::Backend {
public:
    // On the app's one scheduler.
    static ReminderService &shared();
    explicit ReminderService(Platform::NotificationScheduler &scheduler);

    void replacePending(const QString &prefix, const QList<Reminders::Request> &requests) override;
    // A Linux desktop has nothing to ask: showing is always allowed.
    void requestPermission() override;

private:
    Platform::NotificationScheduler &m_scheduler;
};

} // namespace CalendarKit
