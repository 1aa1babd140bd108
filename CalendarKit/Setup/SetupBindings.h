#pragma once
// The setup screens' bindings. Inside the set-up a time of day is whole minutes after midnight
// and a date is a Day; the pickers work on QTime and QDateTime, converted here and nowhere else.
#include "CalendarKit/Engine/SchoolSetup.h"
#include "CalendarKit/Setup/Binding.h"
#include "CalendarKit/Store/CalendarStore.h"

#include <QDateTime>
#include <QTime>
#include <optional>

namespace CalendarKit {

// One field of the set-up. Reads the fallback while there is no set-up; every write is one
// CalendarStore::update, dropped without a set-up.
template <class T> Binding<T> bind(CalendarStore &store, T SchoolSetup::*field, T fallback) {
    CalendarStore *s = &store;
    return {[s, field, fallback]() -> T {
                const auto &setup = s->data().setup;
                return setup ? (*setup).*field : fallback;
            },
            [s, field](const T &value) { s->update([&](SchoolSetup &setup) { setup.*field = value; }); }};
}

// Shows the day at local noon; a picked instant writes its local calendar day.
Binding<QDateTime> dateBinding(const Binding<Day> &day);

// A bell time is a wall-clock time, not an elapsed count: minute m shows as m / 60 : m % 60 (taken
// round the clock, so 1440 shows midnight) and a picked time writes hour × 60 + minute. A day on
// which the clocks change therefore never moves a stored time. An invalid time writes nothing.
Binding<QTime> timeBinding(const Binding<int> &minutes);
QTime wallClock(int minutes);

// The element at a position, or nothing when the position is outside the list.
template <class List> std::optional<typename List::value_type> at(const List &list, qsizetype position) {
    if (position < 0 || position >= list.size()) return std::nullopt;
    return list.at(position);
}

} // namespace CalendarKit
