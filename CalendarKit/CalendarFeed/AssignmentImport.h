#pragma once
// Turns the calendar's assignment events into homework items: adds new ones, moves an item when
// its event moves, leaves finished work alone, never brings back an item the student deleted, and
// skips work that was due more than a week ago.
#include "CalendarKit/CalendarFeed/CalendarEvent.h"
#include "CalendarKit/Engine/Day.h"
#include "CalendarKit/Engine/FeedState.h"
#include "CalendarKit/Engine/Homework.h"
#include "CalendarKit/Engine/SchoolSetup.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace CalendarKit::AssignmentImport {

// How many external ids the feed state remembers at most.
constexpr qsizetype maxRemembered = 3000;
// Work due further back than this many days is not imported.
constexpr int cutOffDays = 7;

// The id that ties an item to its event: the event's uid, else "title|yyyy-MM-dd" of its start
// day. Only for events with a start.
QString externalID(const CalendarEvent &event);
// Names that may name an item's class, trimmed of blanks, at least 3 characters, no duplicates:
// the typed classes (sorted) first, then the period classes in label order.
QStringList classNames(const std::optional<SchoolSetup> &setup);
// The class an assignment is for: the longest name that occurs in its title and notes (case
// ignored), the earlier listed on a tie; empty when none does.
QString classFor(const CalendarEvent &event, const QStringList &names);

// The homework list after importing the events (in calendar order). Rewrites feed.importedIDs,
// which also takes the ids of matched items, so an item deleted after a reconnect stays deleted.
// The ids are kept in a fixed order, least worth keeping first: work past the cut-off, ids whose
// events left the calendar (oldest first), then coming work, the furthest off first. Beyond
// maxRemembered the front is dropped, so the ids of this week's work are the last to go.
QList<Homework> run(const QList<CalendarEvent> &events, FeedState &feed, QList<Homework> homework,
                    const std::optional<SchoolSetup> &setup, const Day &today);

} // namespace CalendarKit::AssignmentImport
