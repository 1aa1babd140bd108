/*
 * Builds a whole school set-up in memory and turns computed blocks into short strings, so a test
 * can hand the one to the engine and compare the other as text. school() puts the set-up together
 * from period() and waves(), with times from hm() and ids from uuid(). The ids come from one fixed
 * list, so a part has the same id in each call and each run. describe() takes blocks from any
 * source and needs nothing from the other helpers.
 */
#pragma once
// A small school for the engine tests: four rotation days (A–D), a regular schedule with an
// 86-minute block layout and a period with two lunch waves, a short-day schedule and a
// Wednesday advisory schedule. The year runs from Tuesday 2026-09-01 to Tuesday 2027-06-15;
// Monday 2026-09-07 is Labor Day.
#include "CalendarKit/Engine/Block.h"
#include "CalendarKit/Engine/SchoolSetup.h"

#include <QStringList>

namespace SchoolFixture {

using namespace CalendarKit;

// Times are minutes since midnight, so 8:20 is 8 * 60 + 20 = 500.
inline int hm(int h, int m) {
    return h * 60 + m;
}

// The list is built on the first call and kept, so the returned reference stays valid. n must lie
// in 0–15. Its decimal digits end the id: 10 gives "…10", not a hexadecimal "0a".
inline const QUuid &uuid(int n) {
    static QList<QUuid> ids = [] {
        QList<QUuid> list;
        for (int i = 0; i < 16; ++i)
            list.append(QUuid::fromString(
                QStringLiteral("00000000-0000-4000-8000-0000000000%1").arg(i, 2, 10, QLatin1Char('0'))));
        return list;
    }();
    return ids[n];
}

inline Period period(int id, const QString &name, int start, int end, bool isClass = true,
                     std::optional<QList<LunchWave>> lunches = std::nullopt) {
    return Period{
        .id = uuid(id), .name = name, .start = start, .end = end, .isClass = isClass, .lunches = lunches};
}

// Either lunch leaves 86 minutes of the 11:26–13:22 period for class: the first leaves 11:56–13:22
// in one piece, the second two halves of 43 minutes.
inline QList<LunchWave> waves() {
    return {LunchWave{.id = uuid(10), .name = "First Lunch", .start = hm(11, 26), .end = hm(11, 56)},
            LunchWave{.id = uuid(11), .name = "Second Lunch", .start = hm(12, 9), .end = hm(12, 39)}};
}

inline SchoolSetup school() {
    const BellSchedule regular{.id = uuid(1),
                               .name = "Regular",
                               .periods = {period(4, "Period 1", hm(8, 20), hm(9, 46)),
                                           period(5, "Period 2", hm(9, 53), hm(11, 19)),
                                           period(6, "Period 3", hm(11, 26), hm(13, 22), true, waves()),
                                           period(7, "Period 4", hm(13, 29), hm(15, 0))}};
    const BellSchedule shortDay{
        .id = uuid(2),
        .name = "Short day",
        .periods = {period(8, "Period 1", hm(8, 20), hm(9, 0)), period(9, "Period 2", hm(9, 5), hm(9, 45))}};
    // Stored out of time order on purpose.
    const BellSchedule advisory{.id = uuid(3),
                                .name = "Advisory",
                                .periods = {period(12, "Period 2", hm(9, 47), hm(10, 30)),
                                            period(13, "Period 1", hm(8, 20), hm(9, 46)),
                                            period(14, "Advisory", hm(9, 46), hm(9, 47), false)}};
    SchoolSetup s{.schoolName = "Fixture High",
                  .firstDay = Day("2026-09-01"),
                  .lastDay = Day("2027-06-15"),
                  .rotation = {"Day A", "Day B", "Day C", "Day D"},
                  .schedules = {regular, shortDay, advisory},
                  .regularID = regular.id,
                  .shortID = shortDay.id};
    s.daysOff = {{Day("2026-09-07"), "Labor Day"}};
    // Some pairs are left out on purpose of the map, such as "1|Period 2", so a lookup for them
    // finds no class.
    s.classes = {
        {"0|Period 1", "Biology"}, {"0|Period 2", "Bio Mini / Speech"}, {"0|Period 3", "Chemistry"},
        {"0|Period 4", "Art"},     {"1|Period 1", "English"},           {"1|Period 3", "Free / Drama"},
        {"2|Period 1", "Spanish"}, {"2|Period 2", "Pottery"},           {"3|Period 1", "History"}};
    s.lunchPick = {{"0|Period 3", 1}, {"1|Period 3", 0}};
    return s;
}

// Compact description of blocks for comparisons: "suffix name start-end class|free|-".
inline QStringList describe(const QList<Block> &blocks) {
    QStringList out;
    for (const Block &b : blocks) {
        // A block id is expected to begin with its period's id in upper case. What follows is
        // shown, "=" if nothing does, and an id with another beginning is shown whole after "?".
        // Period 1 with Biology reads "=|Period 1|8:20-9:46|Biology".
        const QString base = b.period.id.toString(QUuid::WithoutBraces).toUpper();
        const QString suffix = b.id.startsWith(base) ? b.id.mid(base.size()) : QStringLiteral("?") + b.id;
        const auto time = [](int m) {
            return QStringLiteral("%1:%2").arg(m / 60).arg(m % 60, 2, 10, QLatin1Char('0'));
        };
        out.append(QStringLiteral("%1|%2|%3-%4|%5%6")
                       .arg(suffix.isEmpty() ? QStringLiteral("=") : suffix, b.period.name,
                            time(b.period.start), time(b.period.end),
                            b.className.value_or(QStringLiteral("-")),
                            b.period.isClass ? QString() : QStringLiteral("|not class")));
    }
    return out;
}

} // namespace SchoolFixture
