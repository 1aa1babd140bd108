#pragma once
// One event of the school's calendar export, holding only what the school tool uses.
#include "CalendarKit/Engine/Day.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

namespace CalendarKit {

struct CalendarEvent {
    QString uid;   // as written, not unescaped
    QString title; // unescaped and trimmed
    QString notes; // unescaped and trimmed
    QString link;  // as written
    std::optional<QDateTime> start;
    std::optional<QDateTime> end;
    bool allDay = false;

    bool operator==(const CalendarEvent &) const = default;

    // Longest span an all-day event may cover, so one runaway event can't flood the tables.
    static constexpr int maxDays = 40;

    // The days the event covers: an all-day event's days up to its (exclusive) end, at most 40;
    // any other event only its start day; nothing without a start.
    QList<Day> days() const;
};

} // namespace CalendarKit
