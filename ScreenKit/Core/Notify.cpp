/*
 * Ties to-do reminders to the app's shared notification services. setUp registers the button and
 * the response handler; schedule and cancel then work on the shared scheduler, where the
 * identifier made from the to-do's id links a reminder to its to-do.
 */
#include "ScreenKit/Core/Notify.h"

#include "Platform/Json.h"
#include "Platform/NotificationRouter.h"
#include "Platform/NotificationScheduler.h"
#include "Platform/Notifications.h"

namespace ScreenKit::Notify {

void setUp(std::function<void(const Platform::NotificationResponse &)> handler, QObject *context) {
    Platform::Notifications &notifications = Platform::Notifications::shared();
    QList<Platform::NotificationCategory> categories = notifications.categories();
    // Taking out an earlier entry first keeps a repeated setUp from adding the category twice; the
    // categories of other parts stay in the list that is set again.
    categories.removeIf([](const Platform::NotificationCategory &c) { return c.identifier == category; });
    categories.append({category, {{doneAction, doneTitle}}});
    notifications.setCategories(categories);
    Platform::NotificationRouter::shared().setHandler(QString(), std::move(handler), context);
}

QString identifier(const QUuid &todoId) {
    return Platform::Json::uuidText(todoId);
}

void schedule(const QUuid &todoId, const QString &title, const std::optional<QDateTime> &remindAt) {
    Platform::NotificationScheduler &scheduler = Platform::NotificationScheduler::shared();
    // Comes before the checks below, so clearing the time or moving it into the past also drops
    // the old reminder.
    scheduler.remove({identifier(todoId)});
    if (!remindAt || !remindAt->isValid() || *remindAt <= scheduler.now()) return;

    Platform::NotificationRequest request;
    request.identifier = identifier(todoId);
    request.title = reminderTitle;
    request.body = title;
    // Must be the identifier registered in setUp, which is what links the "Mark Done" button to
    // this reminder.
    request.category = category;
    request.sound = true;
    request.trigger = Platform::NotificationTrigger::atSecond(*remindAt);
    // Held even while no notification server runs: it is shown once one starts.
    scheduler.add(request);
}

void cancel(const QUuid &todoId) {
    Platform::NotificationScheduler::shared().remove({identifier(todoId)});
}

} // namespace ScreenKit::Notify
