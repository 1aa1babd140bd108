/*
 * Orders, hashes and converts a set of bell times. Hashing and both JSON directions take the
 * periods in their current order, so only sort() changes it.
 */
#include "CalendarKit/Engine/BellSchedule.h"

#include <QJsonArray>
#include <QJsonObject>
#include <algorithm>

namespace CalendarKit {

using namespace Platform;

void BellSchedule::sort() {
    std::stable_sort(periods.begin(), periods.end(),
                     [](const Period &a, const Period &b) { return a.start < b.start; });
}

// Covers the fields that equality compares, so equal schedules hash alike. Period order counts
// too: don't sort a schedule while it is a key in a hash.
size_t qHash(const BellSchedule &s, size_t seed) noexcept {
    seed = qHashMulti(seed, s.id, s.name);
    return qHashRange(s.periods.cbegin(), s.periods.cend(), seed);
}

QJsonValue toJson(const BellSchedule &schedule) {
    QJsonArray periods;
    for (const Period &p : schedule.periods)
        periods.append(toJson(p));
    return QJsonObject{{"id", Json::uuidText(schedule.id)}, {"name", schedule.name}, {"periods", periods}};
}

template <> BellSchedule fromJson<BellSchedule>(const QJsonValue &v, const QString &path) {
    const Json::Obj o(v, path);
    // Setting id here keeps the saved one; left out, the member's default would create a new id on
    // every read.
    BellSchedule s{.id = o.uuid("id"), .name = o.string("name"), .periods = {}};
    const QJsonArray a = o.array("periods");
    s.periods.reserve(a.size());
    for (qsizetype i = 0; i < a.size(); ++i)
        s.periods.append(fromJson<Period>(a[i], o.pathOf("periods") + QStringLiteral("[%1]").arg(i)));
    return s;
}

} // namespace CalendarKit
