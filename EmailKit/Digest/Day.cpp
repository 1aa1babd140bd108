#include "EmailKit/Digest/Day.h"

namespace EmailKit::Day {

QString string(const QDateTime &instant) {
    const QDate day = instant.toLocalTime().date();
    return QString::asprintf("%04d-%02d-%02d", day.year(), day.month(), day.day());
}

QString clock(int minutes) {
    // Whole-part division and a modulo that stays non-negative, so odd counts still give a clock.
    const int hour = ((minutes / 60) % 24 + 24) % 24;
    const int minute = (minutes % 60 + 60) % 60;
    const int shown = hour % 12 == 0 ? 12 : hour % 12;
    return QString::asprintf("%d:%02d %s", shown, minute, hour < 12 ? "AM" : "PM");
}

} // namespace EmailKit::Day
