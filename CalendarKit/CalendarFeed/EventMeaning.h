#pragma once
// What one calendar event means for the school day.
#include <QString>

namespace CalendarKit {

struct EventMeaning {
    enum class Kind { dayOff, earlyRelease, delay, assignment, other };

    Kind kind = Kind::other;
    QString title; // dayOff and earlyRelease: the event's title as read
    int hours = 0; // delay: how many hours late school opens

    static EventMeaning dayOff(QString title) { return {Kind::dayOff, std::move(title), 0}; }
    static EventMeaning earlyRelease(QString title) { return {Kind::earlyRelease, std::move(title), 0}; }
    static EventMeaning delay(int hours) { return {Kind::delay, QString(), hours}; }
    static EventMeaning assignment() { return {Kind::assignment, QString(), 0}; }
    static EventMeaning other() { return {Kind::other, QString(), 0}; }

    bool operator==(const EventMeaning &) const = default;
};

// For test output and logs: "dayOff(Snow Day)", "delay(2)", "other".
QString describe(const EventMeaning &meaning);

} // namespace CalendarKit
