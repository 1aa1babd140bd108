#include "ScreenKit/Core/WallClock.h"

#include <QSet>
#include <algorithm>

namespace ScreenKit::WallClock {

namespace {

QDateTime local(qint64 ms) {
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::LocalTime);
}

} // namespace

std::optional<QDateTime> at(const QDate &day, const QTime &time) {
    if (!day.isValid() || !time.isValid()) return std::nullopt;
    // The wall time read as if it were UTC; each offset the zone has around it gives one candidate.
    const qint64 naive = QDateTime(day, time, Qt::UTC).toMSecsSinceEpoch();
    constexpr qint64 span = 36LL * 3600 * 1000;
    QList<int> offsets;
    for (const qint64 probe : {naive - span, naive, naive + span}) {
        const int offset = local(probe).offsetFromUtc();
        if (!offsets.contains(offset)) offsets.append(offset);
    }
    std::optional<qint64> first;
    for (const int offset : offsets) {
        const qint64 candidate = naive - qint64(offset) * 1000;
        const QDateTime t = local(candidate);
        if (t.date() == day && t.time() == time && (!first || candidate < *first)) first = candidate;
    }
    if (first) return local(*first);

    // Skipped: the first moment whose wall time lies after it, found between the earliest and the
    // latest candidate.
    const auto [low, high] = std::minmax_element(offsets.begin(), offsets.end());
    qint64 lo = naive - qint64(*high) * 1000; // reads before the wall time
    qint64 hi = naive - qint64(*low) * 1000;  // reads after it
    const QDateTime wanted(day, time, Qt::UTC);
    const auto after = [&](qint64 ms) {
        const QDateTime t = local(ms);
        return QDateTime(t.date(), t.time(), Qt::UTC) > wanted;
    };
    if (lo >= hi || after(lo) || !after(hi)) return std::nullopt;
    while (hi - lo > 1000) {
        const qint64 mid = lo + (hi - lo) / 2 / 1000 * 1000;
        if (mid <= lo) break;
        (after(mid) ? hi : lo) = mid;
    }
    return local(hi);
}

} // namespace ScreenKit::WallClock
