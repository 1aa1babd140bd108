#pragma once
// A calendar day held as its "yyyy-MM-dd" key. The key is never checked: a key that is not a
// real date still answers every question (out-of-range parts roll over, no digits at all means
// 2000-01-01). Arithmetic is calendar arithmetic, so daylight-saving changes never move a day.
#include "CalendarKit/Engine/Coding.h"

#include <QDate>
#include <QDateTime>
#include <QHashFunctions>
#include <QJsonObject>
#include <QMap>
#include <QString>
#include <optional>

namespace CalendarKit {

struct Day {
    QString key;

    Day() = default;
    explicit Day(QString key)
        : key(std::move(key)) {}
    // The local calendar day of an instant.
    explicit Day(const QDateTime &instant);
    explicit Day(QDate date);

    const QString &id() const { return key; }

    // The calendar date the key stands for after roll-over (2026-09-31 is 1 October), or
    // nullopt when the calendar has no such date.
    std::optional<QDate> calendarDate() const;
    // Noon local time of the day; the present instant when the key has no calendar date.
    QDateTime date() const;
    Day adding(int days) const;
    // 1 = Sunday … 7 = Saturday.
    int weekday() const;
    bool isWeekend() const { return weekday() == 1 || weekday() == 7; }
    // Noon of the day in the user's locale with the pattern derived from an ICU skeleton.
    QString formatted(const QString &skeleton) const;

    static Day today();

    bool operator==(const Day &) const = default;
    friend bool operator<(const Day &a, const Day &b) { return a.key < b.key; }
    friend bool operator<=(const Day &a, const Day &b) { return a.key <= b.key; }
    friend bool operator>(const Day &a, const Day &b) { return a.key > b.key; }
    friend bool operator>=(const Day &a, const Day &b) { return a.key >= b.key; }
};

inline size_t qHash(const Day &d, size_t seed = 0) noexcept {
    return qHash(d.key, seed);
}

// Weekday of a QDate with 1 = Sunday (QDate counts from Monday).
int weekdayOf(QDate date);

QJsonValue toJson(const Day &day);
template <> Day fromJson<Day>(const QJsonValue &v, const QString &path);

// Day-keyed tables are JSON objects whose member names are the day keys; every member name
// becomes a day as it is, unchecked.
template <class T, class Encode> QJsonObject dayTableToJson(const QMap<Day, T> &table, Encode encode) {
    QJsonObject o;
    for (auto it = table.cbegin(); it != table.cend(); ++it)
        o.insert(it.key().key, encode(it.value()));
    return o;
}

template <class T, class Decode>
QMap<Day, T> dayTableFromJson(const QJsonValue &v, const QString &path, Decode decode) {
    const QJsonObject o = Platform::Json::toObject(v, path);
    QMap<Day, T> table;
    for (auto it = o.constBegin(); it != o.constEnd(); ++it)
        table.insert(Day(it.key()), decode(it.value(), path + QLatin1Char('.') + it.key()));
    return table;
}

} // namespace CalendarKit
