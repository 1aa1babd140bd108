/*
 * Maps each homework kind to its stored text, its label and its icon, and guesses a kind from a
 * title. Parsing walks allHomeworkKinds() and compares with toString(), so the two directions
 * cannot drift apart, but a new kind must be added to that list as well as to the switches.
 */
#include "CalendarKit/Engine/HomeworkKind.h"

namespace CalendarKit {

// This text is what saved homework holds, so changing it would stop older data from matching;
// wording for the screen belongs in label().
QString toString(HomeworkKind kind) {
    switch (kind) {
    case HomeworkKind::assignment:
        return QStringLiteral("assignment");
    case HomeworkKind::test:
        return QStringLiteral("test");
    case HomeworkKind::project:
        return QStringLiteral("project");
    }
    // Reached only by a value outside the enum, which gives an empty string.
    return {};
}

std::optional<HomeworkKind> homeworkKindFromString(QStringView text) {
    for (HomeworkKind k : allHomeworkKinds())
        if (text == toString(k)) return k;
    return std::nullopt;
}

QString label(HomeworkKind kind) {
    switch (kind) {
    case HomeworkKind::assignment:
        return QStringLiteral("Homework");
    case HomeworkKind::test:
        return QStringLiteral("Test or quiz");
    case HomeworkKind::project:
        return QStringLiteral("Project or essay");
    }
    return {};
}

QString icon(HomeworkKind kind) {
    switch (kind) {
    case HomeworkKind::assignment:
        return QStringLiteral("doc.text");
    case HomeworkKind::test:
        return QStringLiteral("checkmark.seal");
    case HomeworkKind::project:
        return QStringLiteral("hammer");
    }
    return {};
}

QList<HomeworkKind> allHomeworkKinds() {
    return {HomeworkKind::assignment, HomeworkKind::test, HomeworkKind::project};
}

// The padding lets a word match at either end of the title: "Final" becomes " final " and counts
// as a test, while "Latest notes" has no space before "test" and stays an assignment. Only spaces
// count as word borders.
HomeworkKind guessHomeworkKind(const QString &text) {
    // Each word starts with a space so it only matches at the start of a word of the text;
    // " final " also needs the word to end there, so "finals" stays homework.
    static const QLatin1String testWords[] = {QLatin1String(" test"),   QLatin1String(" quiz"),
                                              QLatin1String(" exam"),   QLatin1String(" midterm"),
                                              QLatin1String(" final "), QLatin1String(" assessment")};
    static const QLatin1String projectWords[] = {QLatin1String(" project"),      QLatin1String(" essay"),
                                                 QLatin1String(" paper"),        QLatin1String(" report"),
                                                 QLatin1String(" presentation"), QLatin1String(" research")};

    const QString padded = QLatin1Char(' ') + text.toLower() + QLatin1Char(' ');
    // Tests are checked first, so "Test on the essay" is a test although it holds a project word
    // too. An empty title matches nothing and becomes an assignment.
    for (QLatin1String w : testWords)
        if (padded.contains(w)) return HomeworkKind::test;
    for (QLatin1String w : projectWords)
        if (padded.contains(w)) return HomeworkKind::project;
    return HomeworkKind::assignment;
}

} // namespace CalendarKit
