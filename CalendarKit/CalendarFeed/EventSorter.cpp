/*
 * Sorts a calendar event by looking for fixed phrases in its lower-cased text. meaning() tries
 * school work, delay, early release and day off in that order, and the first that fits decides; an
 * event that fits none is other. The phrase lists and the delay table are built on first use and
 * shared by later calls.
 */
#include "CalendarKit/CalendarFeed/EventSorter.h"

namespace CalendarKit::EventSorter {

// The blanks narrow a match: " due" is found in "form due" but not in "residue", and "lab " is not
// found in "labor day".
const QStringList &workWords() {
    static const QStringList words{
        QStringLiteral(" due"),        QStringLiteral("homework"), QStringLiteral(" hw"),
        QStringLiteral("worksheet"),   QStringLiteral("quiz"),     QStringLiteral("test"),
        QStringLiteral("exam"),        QStringLiteral("essay"),    QStringLiteral("project"),
        QStringLiteral("lab "),        QStringLiteral("lab:"),     QStringLiteral("reading"),
        QStringLiteral("assignment"),  QStringLiteral("packet"),   QStringLiteral("problem set"),
        QStringLiteral("presentation")};
    return words;
}

const QStringList &linkWords() {
    static const QStringList words{QStringLiteral("assignment"), QStringLiteral("assessment"),
                                   QStringLiteral("discussion")};
    return words;
}

const QStringList &earlyReleaseWords() {
    static const QStringList words{QStringLiteral("early dismissal"), QStringLiteral("early release"),
                                   QStringLiteral("half day"),        QStringLiteral("1/2 day"),
                                   QStringLiteral("half-day"),        QStringLiteral("shortened day"),
                                   QStringLiteral("early closing"),   QStringLiteral("minimum day")};
    return words;
}

const QStringList &offWords() {
    static const QStringList words{
        QStringLiteral("no school"),        QStringLiteral("school closed"),
        QStringLiteral("schools closed"),   QStringLiteral("schools are closed"),
        QStringLiteral("closed for"),       QStringLiteral("snow day"),
        QStringLiteral("district holiday"), QStringLiteral("school holiday"),
        QStringLiteral("no classes"),       QStringLiteral("vacation"),
        QStringLiteral("recess"),           QStringLiteral("winter break"),
        QStringLiteral("holiday break"),    QStringLiteral("february break"),
        QStringLiteral("spring break"),     QStringLiteral("thanksgiving break"),
        QStringLiteral("pd day"),           QStringLiteral("professional development day"),
        QStringLiteral("no students"),      QStringLiteral("no school for students"),
        QStringLiteral("day off"),          QStringLiteral("cancelled"),
        QStringLiteral("canceled")};
    return words;
}

// The order of the rows doesn't decide between two matches; delayHours() goes by their position in
// the title.
const QList<std::pair<QString, int>> &delayTable() {
    static const QList<std::pair<QString, int>> table{{QStringLiteral("1"), 1}, {QStringLiteral("one"), 1},
                                                      {QStringLiteral("2"), 2}, {QStringLiteral("two"), 2},
                                                      {QStringLiteral("3"), 3}, {QStringLiteral("three"), 3}};
    return table;
}

namespace {

// The comparison is case-sensitive, so the text must be lower-cased like the entries.
bool containsAny(const QString &text, const QStringList &words) {
    for (const QString &w : words)
        if (text.contains(w)) return true;
    return false;
}

} // namespace

std::optional<int> delayHours(const QString &lowerTitle) {
    // Hours alone are not enough: "2 hour early release" names no delay.
    if (!lowerTitle.contains(u"delay")) return std::nullopt;
    static const QString suffixes[] = {QStringLiteral(" hour"), QStringLiteral("-hour"),
                                       QStringLiteral(" hr")};
    qsizetype best = -1;
    int hours = 0;
    for (const auto &[word, h] : delayTable()) {
        for (const QString &suffix : suffixes) {
            const qsizetype at = lowerTitle.indexOf(word + suffix);
            // In "two hour delay, not one hour" the table finds "one hour" first, at 20; "two
            // hour" at 0 then replaces it, giving 2.
            if (at >= 0 && (best < 0 || at < best)) {
                best = at;
                hours = h;
            }
        }
    }
    if (best >= 0) return hours;
    // Reached only when no hours were named: "delayed opening" then counts as 2, while a bare
    // "delay" gives nullopt.
    if (lowerTitle.contains(u"delayed opening")) return 2;
    return std::nullopt;
}

EventMeaning meaning(const CalendarEvent &event) {
    const QString title = event.title.toLower();
    // Lets entries with a blank at one end match at the edges of the title: "HW 5" becomes " hw 5
    // " and matches " hw", and "Bio Lab" matches "lab ".
    const QString padded = QLatin1Char(' ') + title + QLatin1Char(' ');
    // The blanks between the fields keep an entry from matching across two of them.
    const QString linkText =
        (event.link + QLatin1Char(' ') + event.uid + QLatin1Char(' ') + event.notes).toLower();

    // School work first: "Winter Break packet due" is homework, not a day off.
    if (containsAny(linkText, linkWords()) || containsAny(padded, workWords()))
        return EventMeaning::assignment();

    const std::optional<int> delay = delayHours(title);
    // An event with a time of day can only be a delay here; a timed "Snow Day" is other.
    if (!event.allDay) return delay ? EventMeaning::delay(*delay) : EventMeaning::other();
    if (delay) return EventMeaning::delay(*delay);
    // Must come before the day-off test: "Early dismissal before winter break" holds phrases from
    // both lists and is an early release.
    if (containsAny(title, earlyReleaseWords())) return EventMeaning::earlyRelease(event.title);
    if (containsAny(title, offWords())) return EventMeaning::dayOff(event.title);
    return EventMeaning::other();
}

} // namespace CalendarKit::EventSorter
