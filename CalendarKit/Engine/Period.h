#pragma once
#include "CalendarKit/Engine/Coding.h"
#include "CalendarKit/Engine/LunchWave.h"

#include <QList>
#include <QString>
#include <QUuid>
#include <optional>

namespace CalendarKit {

// One block of a bell schedule; times are minutes after local midnight, never range-checked.
struct Period {
    QUuid id = QUuid::createUuid();
    QString name;
    int start = 0;
    int end = 0;
    bool isClass = true;
    // Absent and empty both mean no waves, but they are kept apart when stored and compared.
    std::optional<QList<LunchWave>> lunches;

    bool operator==(const Period &) const = default;

    // A minute of the day as the user's short time ("8:00 AM"); values past midnight wrap.
    static QString time(int minutes);
    // "8:00 AM – 8:50 AM"
    QString range() const;
};

size_t qHash(const Period &p, size_t seed = 0) noexcept;

QJsonValue toJson(const Period &period);
template <> Period fromJson<Period>(const QJsonValue &v, const QString &path);

} // namespace CalendarKit
