/*
 * Hashes lunch waves and converts them to and from JSON.
 */
#include "CalendarKit/Engine/LunchWave.h"

#include <QJsonObject>

namespace CalendarKit {

using namespace Platform;

// Covers the same four fields as the defaulted equality, so equal waves hash alike; a field added
// to LunchWave belongs here too. Period's hash builds on this one.
size_t qHash(const LunchWave &w, size_t seed) noexcept {
    return qHashMulti(seed, w.id, w.name, w.start, w.end);
}

QJsonValue toJson(const LunchWave &wave) {
    return QJsonObject{
        {"id", Json::uuidText(wave.id)}, {"name", wave.name}, {"start", wave.start}, {"end", wave.end}};
}

template <> LunchWave fromJson<LunchWave>(const QJsonValue &v, const QString &path) {
    const Json::Obj o(v, path);
    return LunchWave{
        .id = o.uuid("id"), .name = o.string("name"), .start = o.int32("start"), .end = o.int32("end")};
}

} // namespace CalendarKit
