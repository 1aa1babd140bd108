#include "Platform/NotificationTrigger.h"

namespace Platform {

NotificationTrigger NotificationTrigger::atMinute(const QDateTime &moment) {
    const QDateTime local = moment.toLocalTime();
    return {local.date(), QTime(local.time().hour(), local.time().minute())};
}

NotificationTrigger NotificationTrigger::atSecond(const QDateTime &moment) {
    const QDateTime local = moment.toLocalTime();
    return {local.date(), QTime(local.time().hour(), local.time().minute(), local.time().second())};
}

QDateTime NotificationTrigger::moment() const {
    if (!date.isValid() || !time.isValid()) return {};
    QDateTime m(date, time, Qt::LocalTime);
    // Qt moves a time inside a spring-forward gap; such a wall-clock time never comes.
    if (!m.isValid() || m.date() != date || m.time() != time) return {};
    return m;
}

} // namespace Platform
