/*
 * Holds the wording and the text trimming for the model brains: the instructions for each kind of
 * question, the mail or screen text cut to a limit, and a test for screens that show an inbox
 * list. Lengths are counted in characters as a reader sees them (grapheme clusters), not in UTF-16
 * units, so a cut never splits an emoji or an accented letter. The limits all rest on
 * cutPosition(), which the other helpers call. The texts work together with the schemas of the
 * brains: a change in what a prompt asks for may need one there too.
 */
#include "EmailKit/Brain/Prompts.h"

#include "Platform/Text.h"

#include <QRegularExpression>
#include <QTextBoundaryFinder>

namespace EmailKit {

namespace {

// Line 4 of both prompts: the reply instructions, with the signature name when there is one.
QString replyLine(const QString &lead, const QString &signName, const QString &tone) {
    // lead must end without a full stop, since the name and then ". Tone: " are put right after
    // it: "…and a sign-off with the name Sam. Tone: friendly, polite, natural."
    QString line = lead;
    if (!signName.isEmpty()) line += QStringLiteral(" with the name ") + signName;
    return line + QStringLiteral(". Tone: ") + tone +
           QStringLiteral(", polite, natural. Never invent facts, dates or promises the person didn't make; "
                          "when unsure, keep it general.");
}

// The position after the first limit characters, or -1 when the text has no more than limit.
// Only as much of the text is looked at as the count needs: a boundary that lies before the end of
// a prefix is the same in the whole text, since the rules only look back from it.
qsizetype cutPosition(const QString &text, int limit) {
    // Every character is at least one UTF-16 unit.
    if (text.size() <= limit) return -1;
    // The first window is a guess that suits ordinary text: a limit of 160 looks at 336 units. If
    // long clusters leave the count short, the window doubles; the loop ends at the latest when it
    // covers the whole text.
    for (qsizetype span = qsizetype(limit) * 2 + 16;; span *= 2) {
        const bool whole = span >= text.size();
        const QString prefix = whole ? text : text.left(span);
        QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, prefix);
        qsizetype at = 0;
        int counted = 0;
        while (counted < limit && (at = finder.toNextBoundary()) >= 0)
            ++counted;
        // A text with exactly limit characters has nothing to cut. Two emoji of two units each
        // with a limit of 2 stop at 4, the end, and give -1; with a limit of 1 they give 2.
        if (whole) return counted == limit && at < text.size() ? at : -1;
        // A boundary at the very end of the prefix doesn't count, because the window may have
        // split a surrogate pair or left out a combining mark that belongs to the last character.
        if (counted == limit && at < prefix.size()) return at;
    }
}

// The number of characters, counted no further than upTo.
int characterCount(const QString &text, int upTo) {
    // A cut position means there are more than upTo characters, so upTo is the answer. Otherwise
    // the full walk below covers no more than upTo characters, which keeps it short even for
    // callers with long texts.
    const qsizetype cut = cutPosition(text, upTo);
    if (cut >= 0) return upTo;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    while (finder.toNextBoundary() >= 0)
        ++count;
    return count;
}

QStringList nonEmptyLines(const QString &text) {
    return text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace

// Both model schemas use this list as their enum. "other" is also the fallback when an answer has
// no category, and BasicBrain sets "school", "promo" and "other" as literals, so renaming one of
// these means changing those places as well.
const QStringList &categories() {
    static const QStringList list{QStringLiteral("school"),  QStringLiteral("family"),
                                  QStringLiteral("friends"), QStringLiteral("work"),
                                  QStringLiteral("promo"),   QStringLiteral("updates"),
                                  QStringLiteral("other")};
    return list;
}

// The elements become the lines of the system prompt. The last one, asking for an empty list,
// relies on the schemas accepting an array without items.
QString instructions(const QString &signName, const QString &tone) {
    return QStringList{
        QStringLiteral("You help a busy person (often a student) deal with their email quickly."),
        QStringLiteral("For each email: write a one or two sentence summary of what it says and what the "
                       "sender wants them to do."),
        QStringLiteral("Pick a category. Mark it important if it is from a real person who expects an answer "
                       "or action, from a teacher or school, about a deadline, or from family. Newsletters, "
                       "ads, receipts and automatic notifications are not important."),
        replyLine(
            QStringLiteral("If it needs a reply, write 2 or 3 different reply options. Each has a short "
                           "label (2 to 5 words) and the full reply text: a greeting, one to three short "
                           "sentences, and a sign-off"),
            signName, tone),
        QStringLiteral("If it doesn't need a reply, return an empty list of replies.")}
        .join(QLatin1Char('\n'));
}

// The model is told whose side it is on because the words alone don't show who received the mail.
// The "found" it is asked to set to false is the member that the answer readers check.
QString screenInstructions(const QString &signName, const QString &tone) {
    return QStringList{
        QStringLiteral("You help a busy person (often a student) answer an email that someone else sent TO "
                       "THEM. They have it open on their screen. You get the words read from a picture of "
                       "their screen, in reading order. It can also contain menus, folder names, buttons and "
                       "ads: ignore those and find the one email they are reading (in a conversation, the "
                       "newest message that isn't from them)."),
        QStringLiteral("The person reading is the one who RECEIVED the email. The sender is someone else, "
                       "often a teacher, coach, friend or family member."),
        QStringLiteral("If no single email is open (for example the screen only shows an inbox list, or "
                       "isn't email at all), set found to false and leave the rest empty."),
        replyLine(
            QStringLiteral("Otherwise give the sender's name, the subject, and a one or two sentence "
                           "summary of what the sender says and wants the person to do. Then write 2 or "
                           "3 different replies FROM the person TO the sender that answer what the "
                           "sender asked (for example one that says yes, one that picks the other "
                           "option, one that asks a question). Each has a short label (2 to 5 words) "
                           "and the full reply text: a greeting with the sender's name, one to three "
                           "short sentences, and a sign-off"),
            signName, tone)}
        .join(QLatin1Char('\n'));
}

QString emailText(const MailMessage &message, int limit) {
    QString body = message.body;
    // The limit covers the body only; the sender and subject lines come on top. A body of 3000
    // characters with a limit of 2500 keeps its first 2500, and the marker tells the model that
    // the text went on.
    const qsizetype cut = cutPosition(body, limit);
    if (cut >= 0) body = body.left(cut) + QStringLiteral("\n[…email continues]");
    return QStringLiteral("From: ") + message.fromName + QStringLiteral(" <") + message.fromAddress +
           QStringLiteral(">\nSubject: ") + message.subject + QStringLiteral("\n\n") + body;
}

QString screenText(const QString &words, int limit) {
    QStringList kept;
    // Lines with fewer than three characters, such as stray icons read as letters, are left out:
    // "OK" goes, "Yes" stays. Blanks are trimmed for the count only; the line is kept as it was.
    for (const QString &line : nonEmptyLines(words))
        if (characterCount(Platform::Text::trimBlanks(line), 3) >= 3) kept << line;
    QString text = kept.join(QLatin1Char('\n'));
    // The cut comes after the short lines are gone, so they don't use up the limit.
    const qsizetype cut = cutPosition(text, limit);
    if (cut >= 0) text = text.left(cut) + QStringLiteral("\n[…screen continues]");
    return text;
}

// A row is a line of more than 25 characters that ends in a clock time, a month and day, or a date
// with slashes, like "Ms. Park   Field trip on Friday   9:41 AM". The length rule keeps a bare
// time or date from counting.
bool looksLikeInboxList(const QString &words) {
    // Compiled on each call, as the rule says; Unicode classes as the platform's matcher has them.
    const QRegularExpression stamp(
        QStringLiteral("(\\b\\d{1,2}:\\d{2}\\s?(AM|PM|am|pm)|\\b(Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|"
                       "Dec)\\s\\d{1,2}|\\b\\d{1,2}/\\d{1,2}/\\d{2,4})\\s*$"),
        QRegularExpression::UseUnicodePropertiesOption);
    // These are traces of an opened message. The match is case-sensitive, so "reply" within a
    // sentence doesn't count.
    const QRegularExpression controls(QStringLiteral("\\b(Reply|Forward|Reply all)\\b|\\bto me\\b|wrote:"),
                                      QRegularExpression::UseUnicodePropertiesOption);
    int rows = 0;
    for (const QString &line : nonEmptyLines(words))
        if (stamp.match(line).hasMatch() && characterCount(line, 26) > 25) ++rows;
    // One such trace anywhere in the text outweighs any number of rows, since a list may be shown
    // beside the open message.
    return rows >= 4 && !controls.match(words).hasMatch();
}

QString firstCharacters(const QString &text, int limit) {
    const qsizetype cut = cutPosition(text, limit);
    return cut >= 0 ? text.left(cut) : text;
}

// A text of exactly limit characters is not longer: with a limit of 160, 160 characters give false
// and 161 give true.
bool longerThan(const QString &text, int limit) {
    return cutPosition(text, limit) >= 0;
}

} // namespace EmailKit
