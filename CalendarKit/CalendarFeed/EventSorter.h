#pragma once
// Decides by keyword tables what a calendar event means for the school day. All tests are plain
// substring tests on lower-cased text; the only word boundaries are the blanks in the entries and
// the blanks put around the title.
#include "CalendarKit/CalendarFeed/CalendarEvent.h"
#include "CalendarKit/CalendarFeed/EventMeaning.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>

namespace CalendarKit::EventSorter {

// Tested against " " + title + " ".
const QStringList &workWords();
// Tested against link, uid and notes.
const QStringList &linkWords();
const QStringList &earlyReleaseWords();
const QStringList &offWords();
// Number word → hours.
const QList<std::pair<QString, int>> &delayTable();

EventMeaning meaning(const CalendarEvent &event);
// Hours of a delay named in an already lower-cased title. When a title names several, the one
// written first wins.
std::optional<int> delayHours(const QString &lowerTitle);

} // namespace CalendarKit::EventSorter
