#pragma once
// Where an instant falls in the school day.
#include "CalendarKit/Engine/Block.h"
#include "CalendarKit/Engine/Day.h"

#include <optional>
#include <type_traits>
#include <variant>

namespace CalendarKit {

struct Now {
    // Not a school or short day, or one without blocks.
    struct NoSchool {
        std::optional<Day> next;
        bool operator==(const NoSchool &) const = default;
    };
    // Before the day's first block.
    struct Before {
        Block first;
        int secondsLeft = 0;
        bool operator==(const Before &) const = default;
    };
    // Inside a block; progress runs from 0 up to, not including, 1.
    struct During {
        Block block;
        std::optional<Block> next;
        int secondsLeft = 0;
        double progress = 0;
        bool operator==(const During &) const = default;
    };
    // In a gap between blocks.
    struct Between {
        Block next;
        int secondsLeft = 0;
        bool operator==(const Between &) const = default;
    };
    // At or after the end of the day's last block.
    struct After {
        std::optional<Day> nextSchool;
        bool operator==(const After &) const = default;
    };
    // No set-up, so no engine: callers without an engine use it in place of asking one.
    struct NoSetup {
        bool operator==(const NoSetup &) const = default;
    };

    std::variant<NoSchool, Before, During, Between, After, NoSetup> state = NoSetup{};

    Now() = default;
    template <class Case>
    requires(!std::is_same_v<Case, Now>) Now(Case c)
        : state(std::move(c)) {}

    bool operator==(const Now &) const = default;

    template <class Case> bool is() const { return std::holds_alternative<Case>(state); }
    template <class Case> const Case *as() const { return std::get_if<Case>(&state); }
};

} // namespace CalendarKit
