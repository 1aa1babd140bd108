/*
 * Plans a reminder for the day before each open homework item is due and hands the set to the
 * backend. Scheduling replaces all pending requests under the shared prefix, so finished or
 * deleted homework drops out at the next call. Without a backend, scheduling does nothing.
 */
#include "CalendarKit/Store/Reminders.h"

#include "Platform/Defaults.h"
#include "Platform/Env.h"
#include "Platform/Json.h"

#include <QPointer>
#include <QTimeZone>

namespace CalendarKit::Reminders {

const QString prefix = QStringLiteral("bq-hw-");

namespace {
// Not owned: it must outlive its use here or be replaced first.
Backend *g_backend = nullptr;
}

void setBackend(Backend *b) {
    g_backend = b;
}

Backend *backend() {
    return g_backend;
}

QList<Request> plan(const AppData &data, const QDateTime &now) {
    QList<Request> out;
    if (!data.settings.remind) return out;
    if (data.settings.remindAt < 0) return out;
    // Minutes after midnight: 1110 is 18:30, so homework due on the 12th fires on the 11th at
    // 18:30.
    const int hour = data.settings.remindAt / 60;
    const int minute = data.settings.remindAt % 60;
    for (const Homework &hw : data.homework) {
        if (hw.done) continue;
        const auto date = hw.due.adding(-1).calendarDate();
        if (!date) continue;
        // An hour past 23 rolls over into the next day, as calendar components do.
        const QDateTime fire(date->addDays(hour / 24), QTime(hour % 24, minute));
        if (!fire.isValid() || fire <= now) continue;
        out.append(Request{
            .identifier = prefix + Platform::Json::uuidText(hw.id),
            .title = QStringLiteral("Due tomorrow: ") + hw.title,
            .body =
                hw.className.isEmpty() ? QStringLiteral("From your Bellquill homework list.") : hw.className,
            .fireAt = fire,
        });
    }
    return out;
}

void schedule(const AppData &data) {
    if (!g_backend || Platform::Env::isSet("BQ_SNAPSHOT_DIR")) return;
    g_backend->replacePending(prefix, plan(data, QDateTime::currentDateTime()));
}

void askOnce() {
    if (Platform::Defaults::boolValue(QStringLiteral("bqAskedNotifications")).value_or(false)) return;
    // Stored before asking, so later calls return early whatever the answer was.
    Platform::Defaults::setValue(QStringLiteral("bqAskedNotifications"), true);
    if (g_backend) g_backend->requestPermission();
}

} // namespace CalendarKit::Reminders
