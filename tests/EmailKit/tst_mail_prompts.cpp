// What the brains share: the two system prompts word for word, the e-mail and screen texts given to
// a model with their cuts counted in characters as the user sees them, and the inbox-list test.
#include "EmailKit/Brain/Prompts.h"

#include <QTest>

using namespace EmailKit;

namespace {

// The expected prompts are written out here and not taken from the code under test, so a change of
// a single character there fails the test and has to be repeated here on purpose.
const QString line1 =
    QStringLiteral("You help a busy person (often a student) deal with their email quickly.");
const QString line2 = QStringLiteral("For each email: write a one or two sentence summary of what it says "
                                     "and what the sender wants them to do.");
const QString line3 = QStringLiteral(
    "Pick a category. Mark it important if it is from a real person who expects an answer or action, from a "
    "teacher or school, about a deadline, or from family. Newsletters, ads, receipts and automatic "
    "notifications are not important.");
// Stops right after "a sign-off", because what follows depends on the name and the tone. The test
// adds that middle part and then the fixed ending.
const QString line4Lead =
    QStringLiteral("If it needs a reply, write 2 or 3 different reply options. Each has a short label (2 to "
                   "5 words) and the "
                   "full reply text: a greeting, one to three short sentences, and a sign-off");
const QString line5 = QStringLiteral("If it doesn't need a reply, return an empty list of replies.");
// Shared by both prompts. It starts with a comma because it continues the sentence after the tone.
const QString ending = QStringLiteral(", polite, natural. Never invent facts, dates or promises the person "
                                      "didn't make; when unsure, keep it general.");

const QString screen1 = QStringLiteral(
    "You help a busy person (often a student) answer an email that someone else sent TO THEM. They have it "
    "open "
    "on their screen. You get the words read from a picture of their screen, in reading order. It can also "
    "contain menus, folder names, buttons and ads: ignore those and find the one email they are reading (in "
    "a "
    "conversation, the newest message that isn't from them).");
const QString screen2 =
    QStringLiteral("The person reading is the one who RECEIVED the email. The sender is someone "
                   "else, often a teacher, coach, friend or family member.");
const QString screen3 =
    QStringLiteral("If no single email is open (for example the screen only shows an inbox list, "
                   "or isn't email at all), set found to false and leave the rest empty.");
// Like line4Lead, this ends at "a sign-off" so that the same middle and ending can follow. The
// literal is split only for width, and the pieces join without anything added between them.
const QString screen4Lead = QStringLiteral("Otherwise give the sender's name, the subject, and a one or two "
                                           "sentence summary of what the sender says and "
                                           "wants the person to do. Then write 2 or 3 different replies FROM "
                                           "the person TO the sender that answer what "
                                           "the sender asked (for example one that says yes, one that picks "
                                           "the other option, one that asks a question). "
                                           "Each has a short label (2 to 5 words) and the full reply text: a "
                                           "greeting with the sender's name, one to "
                                           "three short sentences, and a sign-off");

MailMessage mail(const QString &fromName, const QString &fromAddress, const QString &subject,
                 const QString &body) {
    MailMessage m;
    m.fromName = fromName;
    m.fromAddress = fromAddress;
    m.subject = subject;
    m.body = body;
    return m;
}

// Repeats whole pieces, so a piece may be a character made of several QChars, such as an emoji or
// a letter with a combining accent. Zero times gives an empty string.
QString repeated(const QString &piece, int times) {
    QString out;
    for (int i = 0; i < times; ++i)
        out += piece;
    return out;
}

// 26 characters or more before the stamp, so only the stamp decides.
QString row(const QString &stamp) {
    // The fixed part is 34 characters long, so even the short stamp "Dec 4" makes a row of 39,
    // well over the length that the inbox test asks for.
    return QStringLiteral("Jordan Park   Slides for Monday   ") + stamp;
}

} // namespace

// The functions tested here take plain values and return plain values, so no window or shared
// state is involved. Most slots are tables: a row holds the input and the exact result, and a new
// case needs only a new row.
class TstMailPrompts : public QObject {
    Q_OBJECT

private slots:
    // Lists compare by position as well as content, so this fixes the order of the categories too.
    void categoryList() {
        QCOMPARE(categories(),
                 (QStringList{"school", "family", "friends", "work", "promo", "updates", "other"}));
    }

    void prompts_data() {
        QTest::addColumn<QString>("signName");
        QTest::addColumn<QString>("tone");
        QTest::addColumn<QString>("middle"); // what stands between "a sign-off" and the fixed ending
        QTest::newRow("named, friendly") << "Sam"
                                         << "friendly"
                                         << " with the name Sam. Tone: friendly";
        // An empty name leaves out the whole " with the name" part, so the tone follows "a
        // sign-off" directly.
        QTest::newRow("empty name") << ""
                                    << "friendly"
                                    << ". Tone: friendly";
        // Only an empty name counts as missing. A single blank is inserted as it is, which gives
        // two spaces before the full stop.
        QTest::newRow("a blank is a name") << " "
                                           << "formal"
                                           << " with the name  . Tone: formal";
        QTest::newRow("tone verbatim") << "Dr. Lee"
                                       << "short and simple"
                                       << " with the name Dr. Lee. Tone: short and simple";
        QTest::newRow("nothing is trimmed") << " Sam\n"
                                            << " odd tone "
                                            << " with the name  Sam\n. Tone:  odd tone ";
    }
    void prompts() {
        QFETCH(QString, signName);
        QFETCH(QString, tone);
        QFETCH(QString, middle);
        // Both prompts share the middle and the ending, but only this one has a line after them.
        // The screen prompt stops at the ending, and neither finishes with a line break.
        QCOMPARE(instructions(signName, tone),
                 line1 + '\n' + line2 + '\n' + line3 + '\n' + line4Lead + middle + ending + '\n' + line5);
        QCOMPARE(screenInstructions(signName, tone),
                 screen1 + '\n' + screen2 + '\n' + screen3 + '\n' + screen4Lead + middle + ending);
    }

    // The limit applies to the body alone. A body at the limit is passed whole, and a longer one
    // is cut and followed by a marker on its own line.
    void emailTexts_data() {
        QTest::addColumn<MailMessage>("message");
        QTest::addColumn<int>("limit");
        QTest::addColumn<QString>("text");
        const QString b2500 = repeated(QStringLiteral("a"), 2500);
        QTest::newRow("whole") << mail("Jo Park", "jo@x.org", "Hi", "Body.") << 2500
                               << "From: Jo Park <jo@x.org>\nSubject: Hi\n\nBody.";
        QTest::newRow("exactly the limit")
            << mail("Jo", "jo@x.org", "S", b2500) << 2500 << "From: Jo <jo@x.org>\nSubject: S\n\n" + b2500;
        // The body has 2501 characters, so the last one, "b", is dropped and the marker takes its
        // place. Together with the row above, this pins the limit as inclusive.
        QTest::newRow("one over the limit")
            << mail("Jo", "jo@x.org", "S", b2500 + "b") << 2500
            << "From: Jo <jo@x.org>\nSubject: S\n\n" + b2500 + "\n[…email continues]";
        // Each family is one character to the user but 8 QChars: three emoji of two units and two
        // joiners. Counting units, a cut at 10 would keep one family and a piece of the next.
        QTest::newRow("30 emoji cut at 10")
            << mail("Jo", "jo@x.org", "S", repeated("👩‍👩‍👧", 30)) << 10
            << "From: Jo <jo@x.org>\nSubject: S\n\n" + repeated("👩‍👩‍👧", 10) +
                   "\n[…email continues]";
        // Each letter is an "e" followed by a combining accent, so five letters are 10 QChars. A
        // cut at 4 must leave four accented letters and never part an accent from its letter.
        QTest::newRow("accented letters count once")
            << mail("Jo", "jo@x.org", "S", repeated("e\u0301", 5)) << 4
            << "From: Jo <jo@x.org>\nSubject: S\n\n" + repeated("e\u0301", 4) + "\n[…email continues]";
        // With a limit of 3 the body shrinks to "abc" while the 50-letter subject stays whole. The
        // empty name still leaves its separating blank, hence two spaces after "From:".
        QTest::newRow("empty name, long header lines never cut")
            << mail("", "x@y.z", repeated("s", 50), "abcdef") << 3
            << "From:  <x@y.z>\nSubject: " + repeated("s", 50) + "\n\nabc\n[…email continues]";
    }
    void emailTexts() {
        QFETCH(MailMessage, message);
        QFETCH(int, limit);
        QTEST(emailText(message, limit), "text");
    }

    void screenTexts_data() {
        QTest::addColumn<QString>("words");
        QTest::addColumn<int>("limit");
        QTest::addColumn<QString>("text");
        // Lines with fewer than three characters, not counting the blanks around them, are
        // dropped. Here they have 2, 1, 2, 2 and 0, so nothing is left and no marker is added.
        QTest::newRow("only short lines") << "ab\n x \n\t😀😀\t\nOK\n\n" << 100 << "";
        // The blanks are ignored only for counting: " abc" counts as three and keeps its leading
        // blank. The line break at the end is gone because the kept lines are joined again.
        QTest::newRow("blank then three characters survives, blank kept") << "ab\n abc\nInbox   Sent\n"
                                                                          << 100 << " abc\nInbox   Sent";
        // The second line is two characters but four QChars, so counting units would wrongly keep
        // it.
        QTest::newRow("three emoji are three characters") << "😀😀😀\n😀😀" << 100 << "😀😀😀";
        QTest::newRow("cut with a marker")
            << "Hello there\nSecond line" << 8 << "Hello th\n[…screen continues]";
        QTest::newRow("exactly the limit") << "Hello there" << 11 << "Hello there";
        // Short lines go first and the limit is applied afterwards. Without "xy" the text is
        // "abc\ndef", whose first five characters, line break included, are "abc\nd".
        QTest::newRow("the cut counts the joined text")
            << "abc\nxy\ndef" << 5 << "abc\nd\n[…screen continues]";
    }
    void screenTexts() {
        QFETCH(QString, words);
        QFETCH(int, limit);
        QTEST(screenText(words, limit), "text");
    }

    // A list needs at least four rows that are longer than 25 characters and end in a time or
    // date, and no line that marks an open email. The rows vary one condition at a time, mostly by
    // changing the fourth row or adding a fifth line.
    void inboxList_data() {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<bool>("list");
        const QStringList four{row("9:41 AM"), row("8:05 PM"), row("10:15am"), row("7:00 pm")};
        QTest::newRow("four stamped rows") << four << true;
        QTest::newRow("three stamped rows") << four.mid(0, 3) << false;
        QTest::newRow("four rows and Reply") << four + QStringList{"Reply"} << false;
        QTest::newRow("four rows and Reply all") << four + QStringList{"Reply all   Forward"} << false;
        QTest::newRow("four rows and to me") << four + QStringList{"to me ▾"} << false;
        QTest::newRow("four rows and wrote:") << four + QStringList{"On Monday Jordan wrote:"} << false;
        // "wrote:" counts wherever it stands, even inside another word, whereas the two rows below
        // show that "Reply" must match in case and as a whole word.
        QTest::newRow("wrote: inside a word") << four + QStringList{"rewrote:"} << false;
        QTest::newRow("lower-case reply is no marker") << four + QStringList{"reply forward"} << true;
        QTest::newRow("a longer word is no marker") << four + QStringList{"Replying soon"} << true;
        QTest::newRow("month and day")
            << QStringList{row("9:41 AM"), row("8:05 PM"), row("10:15am"), row("Dec 4")} << true;
        QTest::newRow("full month name does not count")
            << QStringList{row("9:41 AM"), row("8:05 PM"), row("10:15am"), row("December 4")} << false;
        QTest::newRow("clock without AM or PM does not count")
            << QStringList{row("9:41 AM"), row("8:05 PM"), row("10:15am"), row("14:05")} << false;
        QTest::newRow("numeric date with a four-digit year")
            << QStringList{row("9:41 AM"), row("8:05 PM"), row("10:15am"), row("12/4/2026")} << true;
        QTest::newRow("trailing blanks after the stamp")
            << QStringList{row("9:41 AM"), row("8:05 PM"), row("10:15am"), row("7:00 AM  ")} << true;
        QTest::newRow("a stamp not at the end")
            << QStringList{row("9:41 AM"), row("8:05 PM"), row("10:15am"), row("7:00 AM later")} << false;
        // The full text has 27 characters, so right(25) cuts "Jo" from the front and keeps the
        // stamp at the end. The next row keeps one character more, which puts the boundary between
        // 25 and 26.
        QTest::newRow("a row of exactly 25 characters does not count")
            << QStringList{row("9:41 AM"), row("8:05 PM"), row("10:15am"),
                           QStringLiteral("Jordan Park   Lunch 9:41 AM").right(25)}
            << false;
        QTest::newRow("26 characters count")
            << QStringList{row("9:41 AM"), row("8:05 PM"), row("10:15am"),
                           QStringLiteral("Jordan Park   Lunch 9:41 AM").right(26)}
            << true;
        // 17 emoji and the 8 characters of " 9:41 AM" make 25 characters, which is too short. In
        // QChars the row would be 42 long and would pass.
        QTest::newRow("lengths count characters, not units")
            << QStringList{row("9:41 AM"), row("8:05 PM"), row("10:15am"),
                           repeated("😀", 17) + QStringLiteral(" 9:41 AM")}
            << false;
    }
    void inboxList() {
        QFETCH(QStringList, lines);
        // QTEST compares the result with the named column of the current row, here "list".
        QTEST(looksLikeInboxList(lines.join('\n')), "list");
    }
};

QTEST_MAIN(TstMailPrompts)
#include "tst_mail_prompts.moc"
