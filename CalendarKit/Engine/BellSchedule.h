#pragma once
#include "CalendarKit/Engine/Coding.h"
#include "CalendarKit/Engine/Period.h"

#include <QList>
#include <QString>
#include <QUuid>

namespace CalendarKit {

// One set of bell times. Periods stay in the user's order, which need not be time order.
struct BellSchedule {
    QUuid id = QUuid::createUuid();
    QString name;
    QList<Period> periods;

    bool operator==(const BellSchedule &) const = default;

    // Orders the periods by start; equal starts keep their order.
    void sort();
};

size_t qHash(const BellSchedule &s, size_t seed = 0) noexcept;

QJsonValue toJson(const BellSchedule &schedule);
template <> BellSchedule fromJson<BellSchedule>(const QJsonValue &v, const QString &path);

} // namespace CalendarKit
