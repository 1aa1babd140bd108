#include "CalendarKit/Engine/Day.h"

#include "CalendarKit/Engine/Clock.h"
#include "Platform/DateSkeleton.h"

#include <QTime>

namespace CalendarKit {

namespace {

// Beyond these the calendar is said to have no such date.
constexpr qint64 maxYear = 200000;
constexpr qint64 maxMonths = maxYear * 12;
constexpr qint64 maxDays = maxYear * 366;

// A piece of the key as a decimal integer ("+" allowed, nothing else), or nullopt.
std::optional<qint64> readPiece(QStringView piece) {
    qsizetype i = 0;
    if (piece.startsWith(QLatin1Char('+'))) i = 1;
    if (i == piece.size()) return std::nullopt;
    qint64 n = 0;
    for (; i < piece.size(); ++i) {
        const char16_t c = piece[i].unicode();
        if (c < u'0' || c > u'9') return std::nullopt;
        if (n > (std::numeric_limits<qint64>::max() - 9) / 10) return std::nullopt;
        n = n * 10 + (c - u'0');
    }
    return n;
}

qint64 floorDiv(qint64 a, qint64 b) {
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

} // namespace

Day::Day(QDate date) {
    if (!date.isValid()) date = QDate(2000, 1, 1);
    const int y = date.year(), m = date.month(), d = date.day();
    if (y >= 0 && y <= 9999) {
        // The hot path of the engine's walk: fill the ten characters directly.
        key.resize(10);
        QChar *p = key.data();
        p[0] = QLatin1Char(char('0' + y / 1000));
        p[1] = QLatin1Char(char('0' + y / 100 % 10));
        p[2] = QLatin1Char(char('0' + y / 10 % 10));
        p[3] = QLatin1Char(char('0' + y % 10));
        p[4] = QLatin1Char('-');
        p[5] = QLatin1Char(char('0' + m / 10));
        p[6] = QLatin1Char(char('0' + m % 10));
        p[7] = QLatin1Char('-');
        p[8] = QLatin1Char(char('0' + d / 10));
        p[9] = QLatin1Char(char('0' + d % 10));
    } else {
        key = QString::asprintf("%04d-%02d-%02d", y, m, d);
    }
}

Day::Day(const QDateTime &instant)
    : Day(instant.isValid() ? instant.toLocalTime().date() : QDate(2000, 1, 1)) {}

std::optional<QDate> Day::calendarDate() const {
    qint64 parts[3] = {2000, 1, 1};
    int found = 0;
    // Pieces between hyphens, empty ones dropped; no list is built, the engine asks this a lot.
    const QStringView text(key);
    for (qsizetype from = 0; from <= text.size() && found < 3;) {
        qsizetype to = text.indexOf(QLatin1Char('-'), from);
        if (to < 0) to = text.size();
        if (to > from) {
            if (auto n = readPiece(text.sliced(from, to - from))) parts[found++] = *n;
        }
        from = to + 1;
    }
    const auto [year, month, day] = parts;
    if (year > maxYear || month > maxMonths || day > maxDays) return std::nullopt;
    // Out-of-range months and days roll over as the calendar's lenient arithmetic does.
    const qint64 months = month - 1;
    qint64 y = year + floorDiv(months, 12);
    const int m = int(months - floorDiv(months, 12) * 12) + 1;
    if (y <= 0) --y; // QDate has no year 0: year 0 of the proleptic calendar is 1 BC
    const QDate first(int(y), m, 1);
    if (!first.isValid()) return std::nullopt;
    const QDate date = first.addDays(day - 1);
    if (!date.isValid()) return std::nullopt;
    return date;
}

QDateTime Day::date() const {
    if (auto d = calendarDate()) return QDateTime(*d, QTime(12, 0));
    return QDateTime::currentDateTime();
}

Day Day::adding(int days) const {
    if (auto d = calendarDate()) return Day(d->addDays(days));
    return Day(QDateTime::currentDateTime().addDays(days));
}

int weekdayOf(QDate date) {
    return date.dayOfWeek() % 7 + 1;
}

int Day::weekday() const {
    if (auto d = calendarDate()) return weekdayOf(*d);
    return weekdayOf(QDate::currentDate());
}

QString Day::formatted(const QString &skeleton) const {
    return Platform::formatSkeleton(date(), skeleton);
}

Day Day::today() {
    return Day(Clock::now());
}

QJsonValue toJson(const Day &day) {
    return day.key;
}

template <> Day fromJson<Day>(const QJsonValue &v, const QString &path) {
    return Day(Platform::Json::toString(v, path));
}

} // namespace CalendarKit
