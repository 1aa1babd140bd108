#pragma once
#include "CalendarKit/Engine/BellSchedule.h"
#include "CalendarKit/Engine/Block.h"
#include "CalendarKit/Engine/Day.h"
#include "CalendarKit/Engine/DayKind.h"

#include <QList>
#include <QString>
#include <optional>

namespace CalendarKit {

// What one calendar day is for the school: its kind, rotation day, schedule and blocks.
struct DayInfo {
    Day day;
    DayKind kind = DayKind::off;
    std::optional<int> rotation;
    std::optional<QString> rotationName;
    // Absent on special and off days.
    std::optional<BellSchedule> schedule;
    // In time order; empty on special and off days.
    QList<Block> blocks;
    // Reason for a day off, text of a special or short day.
    std::optional<QString> note;

    bool operator==(const DayInfo &) const = default;

    bool isSchool() const { return kind == DayKind::school || kind == DayKind::shortDay; }
};

} // namespace CalendarKit
