#include "CalendarKit/Store/ReminderService.h"

#include "Platform/NotificationScheduler.h"
#include "Platform/Notifications.h"

namespace CalendarKit {

ReminderService &ReminderService::shared() {
    static ReminderService service(Platform::NotificationScheduler::shared());
    return service;
}

ReminderService::ReminderService(Platform::NotificationScheduler &scheduler)
    : m_scheduler(scheduler) {}

void ReminderService::replacePending(const QString &prefix, const QList<Reminders::Request> &requests) {
    m_scheduler.removePrefixed(prefix);
    for (const Reminders::Request &r : requests) {
        Platform::NotificationRequest request;
        request.identifier = r.identifier;
        request.title = r.title;
        request.body = r.body;
        request.sound = true;
        request.trigger = Platform::NotificationTrigger::atMinute(r.fireAt);
        // A moment already past by now is refused by the scheduler, as the system would.
        m_scheduler.add(request);
    }
}

void ReminderService::requestPermission() {
    // Nothing to ask for on Linux; the reminder switch says when none can be shown.
    Platform::Notifications::shared().requestPermission();
}

} // namespace CalendarKit
