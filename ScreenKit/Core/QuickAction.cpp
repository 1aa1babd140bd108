/*
 * Holds the ready-made requests behind the panel's action tiles, each a set of display texts plus
 * the full prompt that goes out when its tile is clicked. ActionGrid reads the list by index and
 * lays it out three to a row, so moving an entry here moves its tile; the fourth entry, for
 * example, opens the second row.
 */
#include "ScreenKit/Core/QuickAction.h"

namespace ScreenKit {

const QList<QuickAction> &QuickAction::all() {
    // Values go in by position: id, title, detail, icon, prompt. All are strings, so swapping two
    // still compiles. The list is built on the first call and lives until exit, which keeps the
    // returned reference valid.
    static const QList<QuickAction> actions{
        {QStringLiteral("summary"), QStringLiteral("Summarize"), QStringLiteral("The key points"),
         QStringLiteral("text.alignleft"),
         QStringLiteral("Summarize what’s on my screen in a few short bullet points.")},
        {QStringLiteral("explain"), QStringLiteral("Explain"), QStringLiteral("In simple words"),
         QStringLiteral("lightbulb"),
         QStringLiteral("Explain what’s on my screen in simple words, like you’re helping a student "
                        "understand it.")},
        {QStringLiteral("next"), QStringLiteral("What’s next?"), QStringLiteral("What to do now"),
         QStringLiteral("arrow.right.circle"),
         QStringLiteral("Based on what’s on my screen, what should I do next? Give me a short, practical "
                        "answer.")},
        {QStringLiteral("todos"), makeTodosTitle, QStringLiteral("Pull out the tasks"),
         QStringLiteral("checklist"),
         QStringLiteral(
             "Make a to-do list from what’s on my screen: tasks, assignments, deadlines and things I "
             "need to reply to. If there’s nothing to do, say so.")},
        {QStringLiteral("reply"), QStringLiteral("Write a reply"), QStringLiteral("To this message"),
         QStringLiteral("arrowshape.turn.up.left"),
         QStringLiteral(
             "Write a short, friendly reply I could send to the message on my screen. Give only the "
             "reply text.")},
        {QStringLiteral("quiz"), QStringLiteral("Quiz me"), QStringLiteral("Practice questions"),
         QStringLiteral("questionmark.bubble"),
         QStringLiteral(
             "Make 3 practice questions about what’s on my screen to help me study. Put the answers "
             "at the end.")},
    };
    return actions;
}

} // namespace ScreenKit
