/*
 * Formats a period's times for the user, hashes periods, and converts them to and from JSON. The
 * optional list of lunch waves is treated with care throughout, because absent and empty are
 * different values.
 */
#include "CalendarKit/Engine/Period.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLocale>
#include <QTime>

namespace CalendarKit {

using namespace Platform;

// The second modulus is needed because % keeps the sign in C++: -10 becomes 1430 and shows as
// 23:50, and 1500 becomes 60, one in the morning.
QString Period::time(int minutes) {
    // Hours past 23 and negative minutes roll over into the neighbouring day's clock.
    const int m = ((minutes % 1440) + 1440) % 1440;
    // The application's default locale, looked up on each call.
    const QLocale locale;
    // The C locale's short time format has seconds ("08:20:00"); bell times are whole minutes.
    if (locale.language() == QLocale::C) return QTime(m / 60, m % 60).toString(QStringLiteral("HH:mm"));
    return locale.toString(QTime(m / 60, m % 60), QLocale::ShortFormat);
}

QString Period::range() const {
    return time(start) + QStringLiteral(" – ") + time(end);
}

// Hashing has_value() tells an absent list from an empty one, which would otherwise add nothing to
// the seed. The fields must stay in step with operator==.
size_t qHash(const Period &p, size_t seed) noexcept {
    seed = qHashMulti(seed, p.id, p.name, p.start, p.end, p.isClass, p.lunches.has_value());
    if (p.lunches) seed = qHashRange(p.lunches->cbegin(), p.lunches->cend(), seed);
    return seed;
}

QJsonValue toJson(const Period &period) {
    QJsonObject o{{"id", Json::uuidText(period.id)},
                  {"name", period.name},
                  {"start", period.start},
                  {"end", period.end},
                  {"isClass", period.isClass}};
    // The key is left out for an absent list and holds an empty array for an empty one; fromJson
    // relies on that difference.
    if (period.lunches) {
        QJsonArray waves;
        for (const LunchWave &w : *period.lunches)
            waves.append(toJson(w));
        o.insert("lunches", waves);
    }
    return o;
}

template <> Period fromJson<Period>(const QJsonValue &v, const QString &path) {
    const Json::Obj o(v, path);
    Period p{.id = o.uuid("id"),
             .name = o.string("name"),
             .start = o.int32("start"),
             .end = o.int32("end"),
             .isClass = o.boolean("isClass"),
             .lunches = std::nullopt};
    if (o.has("lunches")) {
        const QJsonArray a = o.array("lunches");
        QList<LunchWave> waves;
        waves.reserve(a.size());
        for (qsizetype i = 0; i < a.size(); ++i)
            waves.append(fromJson<LunchWave>(a[i], o.pathOf("lunches") + QStringLiteral("[%1]").arg(i)));
        p.lunches = std::move(waves);
    }
    return p;
}

} // namespace CalendarKit
