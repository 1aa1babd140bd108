#pragma once
// The screen tool's to-do reminders: one notification per to-do with a reminder time, titled "To-do",
// the to-do's title as body, with a "Mark Done" button. Pending reminders are held by the app's
// notification scheduler under the to-do's id and are gone when the app quits: the tool schedules
// its to-dos again at every start.
#include "Platform/NotificationResponse.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QUuid>
#include <functional>
#include <optional>

namespace ScreenKit::Notify {

inline const QString category = QStringLiteral("TODO");
inline const QString doneAction = QStringLiteral("DONE");
inline const QString doneTitle = QStringLiteral("Mark Done");
inline const QString reminderTitle = QStringLiteral("To-do");

// Sets up the "TODO" category with its "DONE" button, and makes the handler the receiver of every
// notification response that no other part of the app claims by prefix (to-do ids are bare UUIDs).
// The handler runs on the main thread; with a context it goes when the context is destroyed.
void setUp(std::function<void(const Platform::NotificationResponse &)> handler, QObject *context = nullptr);

// The reminder's identifier: the to-do's id as 36 upper-case characters.
QString identifier(const QUuid &todoId);

// Replaces the to-do's pending reminder: removes it, then, when remindAt is set and later than now,
// holds a new one that fires at remindAt's second (its fraction dropped).
void schedule(const QUuid &todoId, const QString &title, const std::optional<QDateTime> &remindAt);
// Removes the to-do's pending reminder; one already shown stays.
void cancel(const QUuid &todoId);

} // namespace ScreenKit::Notify
