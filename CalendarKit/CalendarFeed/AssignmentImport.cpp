/*
 * Matches assignment events to homework items by external id in one pass: a known id updates its
 * item's due date, an unknown one becomes a new item unless it is remembered or too old. The
 * remembered ids, read from the feed state and written back at the end, tell a deleted item from
 * one never seen. The caller gets the new list back, while the feed state is changed in place.
 */
#include "CalendarKit/CalendarFeed/AssignmentImport.h"

#include "CalendarKit/Engine/HomeworkKind.h"
#include "Platform/Text.h"

#include <QHash>
#include <QSet>
#include <algorithm>

namespace CalendarKit::AssignmentImport {

QString externalID(const CalendarEvent &event) {
    if (!event.uid.isEmpty()) return event.uid;
    const Day day = event.start ? Day(*event.start) : Day();
    return event.title + QLatin1Char('|') + day.key;
}

QStringList classNames(const std::optional<SchoolSetup> &setup) {
    if (!setup) return {};
    QStringList candidates = setup->allClasses();
    for (const MyClass &c : setup->myClasses)
        candidates += c.allNames();
    QStringList names;
    QSet<QString> seen;
    for (const QString &raw : std::as_const(candidates)) {
        QString name = Platform::Text::trimBlanks(raw);
        // Checked after trimming, so outer blanks don't count towards the 3 characters. Duplicates
        // are compared with case, so Art and ART both stay.
        if (name.size() < 3 || seen.contains(name)) continue;
        seen.insert(name);
        names.append(std::move(name));
    }
    return names;
}

QString classFor(const CalendarEvent &event, const QStringList &names) {
    if (names.isEmpty()) return {};
    // The space keeps the title's last word and the notes' first from running together into a
    // false match.
    const QString text = (event.title + QLatin1Char(' ') + event.notes).toLower();
    QString best;
    // With Biology and AP Biology both in the text, AP Biology wins whichever is listed first.
    for (const QString &name : names)
        if (name.size() > best.size() && text.contains(name.toLower())) best = name;
    return best;
}

QList<Homework> run(const QList<CalendarEvent> &events, FeedState &feed, QList<Homework> homework,
                    const std::optional<SchoolSetup> &setup, const Day &today) {
    const QStringList names = classNames(setup);
    const Day cutOff = today.adding(-cutOffDays);
    QSet<QString> remembered(feed.importedIDs.cbegin(), feed.importedIDs.cend());

    // The first item of each external id, so each event costs one look-up, not a walk of the list.
    QHash<QString, qsizetype> firstWith;
    for (qsizetype i = 0; i < homework.size(); ++i)
        if (homework[i].externalID && !firstWith.contains(*homework[i].externalID))
            firstWith.insert(*homework[i].externalID, i);

    QStringList inCalendar; // first-seen order
    QHash<QString, Day> latestDue;

    for (const CalendarEvent &event : events) {
        if (!event.start) continue;
        const QString id = externalID(event);
        const Day due(*event.start);
        // Several events can share an id; the latest of their days decides below whether the id
        // counts as past.
        if (const auto seen = latestDue.find(id); seen == latestDue.end()) {
            inCalendar.append(id);
            latestDue.insert(id, due);
        } else if (*seen < due) {
            *seen = due;
        }

        if (const auto found = firstWith.constFind(id); found != firstWith.cend()) {
            Homework &item = homework[*found];
            if (!item.done && item.due != due) item.due = due;
            // Remembered from now on, so deleting the item later keeps it deleted even when the
            // ids were forgotten (a reconnect) while the item still existed.
            remembered.insert(id);
            continue;
        }
        // A remembered id without an item means the item was deleted. With today the 10th, the
        // cut-off is the 3rd: work due on the 3rd is still imported, work due on the 2nd is not.
        if (remembered.contains(id) || due < cutOff) continue;

        Homework item;
        item.title = event.title.isEmpty() ? QStringLiteral("Schoology assignment") : event.title;
        item.className = classFor(event, names);
        item.due = due;
        item.done = false;
        item.kindSaved = guessHomeworkKind(event.title);
        item.externalID = id;
        // Done before the append, while size() is still the new item's index. A later event with
        // the same id then moves this item instead of adding a twin.
        firstWith.insert(id, homework.size());
        homework.append(std::move(item));
        remembered.insert(id);
    }

    // Least worth keeping first: work past the cut-off (it can't be imported again), then ids
    // whose events left the calendar (oldest first), then coming work, the furthest off first.
    QStringList past, coming;
    for (const QString &id : std::as_const(inCalendar)) {
        if (!remembered.contains(id)) continue;
        (latestDue.value(id) < cutOff ? past : coming).append(id);
    }
    const auto byDue = [&](const QString &a, const QString &b) {
        return latestDue.value(a) < latestDue.value(b);
    };
    std::stable_sort(past.begin(), past.end(), byDue);
    // The swapped arguments put the latest day first, and the stable sort leaves equal days in
    // calendar order.
    std::stable_sort(coming.begin(), coming.end(),
                     [&](const QString &a, const QString &b) { return byDue(b, a); });
    QStringList kept = past;
    QSet<QString> placed;
    for (const QString &id : std::as_const(feed.importedIDs)) {
        if (latestDue.contains(id) || placed.contains(id)) continue;
        placed.insert(id);
        kept.append(id);
    }
    kept += coming;
    // With 3002 ids, the first 2 go.
    if (kept.size() > maxRemembered) kept.remove(0, kept.size() - maxRemembered);
    feed.importedIDs = kept;
    return homework;
}

} // namespace CalendarKit::AssignmentImport
