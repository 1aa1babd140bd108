#pragma once
#include <QDate>
#include <QDateTime>
#include <QTime>

namespace Platform {

// When a scheduled notification fires: a wall-clock date and time of day in the user's calendar and
// time zone, read anew at each check, so a trigger for 18:00 still fires at 18:00 after the zone or
// the clock changed.
struct NotificationTrigger {
    QDate date;
    QTime time;

    // The moment's minute (seconds and their fraction dropped), as a reminder "at 18:00" is meant.
    static NotificationTrigger atMinute(const QDateTime &moment);
    // The moment's second (the fraction dropped).
    static NotificationTrigger atSecond(const QDateTime &moment);

    // The moment the wall-clock time stands for in the current zone; invalid when the zone has no
    // such time (a daylight-saving gap) or the trigger is empty.
    QDateTime moment() const;

    bool operator==(const NotificationTrigger &) const = default;
};

} // namespace Platform
