#pragma once
#include "CalendarKit/Engine/Coding.h"

#include <QString>
#include <QUuid>

namespace CalendarKit {

// One lunch wave inside a period; times are minutes after local midnight.
struct LunchWave {
    QUuid id = QUuid::createUuid();
    QString name;
    int start = 0;
    int end = 0;

    bool operator==(const LunchWave &) const = default;
};

size_t qHash(const LunchWave &w, size_t seed = 0) noexcept;

QJsonValue toJson(const LunchWave &wave);
template <> LunchWave fromJson<LunchWave>(const QJsonValue &v, const QString &path);

} // namespace CalendarKit
