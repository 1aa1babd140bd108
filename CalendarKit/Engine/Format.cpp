/*
 * Turns a count of seconds into countdown text and a due day into a label. Both countdown forms
 * clamp negative counts to zero, then use clock() for exact seconds or minutesUp() for whole
 * minutes, and differ only in wording.
 */
#include "CalendarKit/Engine/Format.h"

namespace CalendarKit::Format {

namespace {

// 3599 gives "59:59" and 3600 gives "1:00:00".
QString clock(int n) {
    if (n < 3600) return QString::asprintf("%d:%02d", n % 3600 / 60, n % 60);
    return QString::asprintf("%d:%02d:%02d", n / 3600, n % 3600 / 60, n % 60);
}

// 61 gives 2 and 60 gives 1, so the result is 0 only when no second is left.
int minutesUp(int n) {
    return n / 60 + (n % 60 != 0);
}

} // namespace

// A negative count would print as "-1:-05"; nothing is left then, so it reads as zero.
QString left(int secondsLeft, bool seconds) {
    const int n = std::max(secondsLeft, 0);
    if (seconds) return clock(n);
    // Rounding comes before the hour split: 3541 seconds make 60 minutes and read "1 hr", not "60
    // min".
    const int m = minutesUp(n);
    if (m <= 59) return QString::number(m) + QStringLiteral(" min");
    const int h = m / 60, r = m % 60;
    if (r == 0) return QString::number(h) + QStringLiteral(" hr");
    return QString::number(h) + QStringLiteral(" hr ") + QString::number(r) + QStringLiteral(" min");
}

QString shortLeft(int secondsLeft, bool seconds) {
    const int n = std::max(secondsLeft, 0);
    if (seconds) return clock(n);
    const int m = minutesUp(n);
    if (m <= 59) return QString::number(m) + QLatin1Char('m');
    return QString::number(m / 60) + QStringLiteral("h ") + QString::number(m % 60) + QLatin1Char('m');
}

QString dueLabel(const Day &due, const Day &today) {
    if (due == today) return QStringLiteral("Due today");
    if (due == today.adding(1)) return QStringLiteral("Due tomorrow");
    if (due < today) return QStringLiteral("Was due ") + due.formatted(QStringLiteral("MMMd"));
    // Counts calendar days between local dates. Up to 6 days ahead a weekday name is unambiguous;
    // at 7 it would repeat today's, so the date is added.
    const qint64 days = today.date().toLocalTime().date().daysTo(due.date().toLocalTime().date());
    return QStringLiteral("Due ") +
           due.formatted(days > 6 ? QStringLiteral("EEEMMMd") : QStringLiteral("EEEE"));
}

} // namespace CalendarKit::Format
