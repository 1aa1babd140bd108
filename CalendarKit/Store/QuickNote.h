#pragma once
#include "CalendarKit/Engine/Day.h"
#include "CalendarKit/Engine/HomeworkKind.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <functional>
#include <optional>

namespace CalendarKit {

// One homework item understood from a typed note, shown for confirmation before it is added.
struct NoteItem {
    QUuid id;
    QString title;     // never empty, first character upper-cased
    QString className; // as spelled in the class list given; empty when none was recognised
    Day due;
    HomeworkKind kind = HomeworkKind::assignment;
    bool dateWasTyped = false; // false when the due day is the class's next meeting

    bool operator==(const NoteItem &) const = default;
};

// Turns shorthand such as "bio worksheet due fri, chem test next tuesday" into homework items.
// Pure: every date comes from the today given, never from the clock.
namespace QuickNote {

// The day a class (or the empty text when none was recognised) next meets.
using NextMeeting = std::function<Day(const QString &className)>;

// Items in the order of the note's pieces; empty when no piece holds a word.
QList<NoteItem> parse(const QString &note, const QStringList &classes, const Day &today,
                      const NextMeeting &nextMeeting);

// One piece of a note; nullopt when it holds no word.
std::optional<NoteItem> item(const QString &piece, const QStringList &classes, const Day &today,
                             const NextMeeting &nextMeeting);

} // namespace QuickNote
} // namespace CalendarKit
