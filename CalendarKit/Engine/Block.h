#pragma once
#include "CalendarKit/Engine/Period.h"

#include <QString>
#include <optional>

namespace CalendarKit {

// One timed piece of a day. Pieces cut from a period keep the period's id in their own and have
// no lunch waves.
struct Block {
    QString id;
    Period period;
    // Absent for free time, lunch and non-class periods.
    std::optional<QString> className;

    bool operator==(const Block &) const = default;

    QString title() const { return className ? *className : period.name; }
    std::optional<QString> subtitle() const { return className ? std::optional(period.name) : std::nullopt; }
};

inline size_t qHash(const Block &b, size_t seed = 0) noexcept {
    return qHashMulti(seed, b.id, b.period, b.className.has_value(), b.className.value_or(QString()));
}

} // namespace CalendarKit
