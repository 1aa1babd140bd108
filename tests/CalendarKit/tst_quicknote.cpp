/*
 * Checks how a typed homework note becomes a list of items with a title, class, due date and kind.
 * Rows in parse_data give the expected items as text, expected() unpacks them, and parse()
 * compares them field by field with the result of QuickNote::parse. The parser gets today's date
 * and the next-meeting function as arguments, so the tests pass a fixed day and a lambda that
 * returns a marker day, which shows when a date was looked up instead of typed. The later tests
 * cover blank input, fresh ids and very long or odd text.
 */
#include "CalendarKit/Store/QuickNote.h"

#include <QElapsedTimer>
#include <QTest>

using namespace CalendarKit;

namespace {

// Today is Wednesday 18 November 2026 in every case.
const Day today(QStringLiteral("2026-11-18"));
// What the next-meeting function hands back, so a typed date can be told from a looked-up one.
const Day marker(QStringLiteral("1999-01-01"));
// The names are reached in different ways by the rows: "chem" is a short form of Chemistry, "bio"
// of the first word of Biology Honors, "calc" of the second word of AP Calculus, and "english"
// equals the first word of English 10.
const QStringList standardClasses{"Biology Honors", "Chemistry", "English 10", "AP Calculus"};

// One expected item written as "Title | Class | due | kind | typed", due "next" for the marker.
struct Expected {
    QString title, className, due, kind;
    bool typed;
};

// A row must have five fields, as they are indexed without a check. An empty class still needs
// both its separators, so it is written with two spaces between the bars: "Quiz |  | next" splits
// into "Quiz", "" and "next".
Expected expected(const QString &row) {
    const QStringList f = row.split(QStringLiteral(" | "));
    return {f[0], f[1], f[2], f[3], f[4] == "typed"};
}

} // namespace

class TstQuickNote : public QObject {
    Q_OBJECT
private slots:
    // Titles are expected with the first letter raised and the words for class and date taken out.
    void parse_data() {
        QTest::addColumn<QString>("note");
        QTest::addColumn<QStringList>("classes");
        QTest::addColumn<QStringList>("items");
        const QStringList std = standardClasses;
        // One row for the usual case. The coming Tuesday is 24 November, and "next" moves it a
        // week on to 1 December. The last piece has no date, so its due day comes from the lookup.
        QTest::newRow("four pieces")
            << "bio worksheet due fri, chem test next tuesday, english essay 12/3, calc problems" << std
            << QStringList{"Worksheet | Biology Honors | 2026-11-20 | assignment | typed",
                           "Test | Chemistry | 2026-12-01 | test | typed",
                           "Essay | English 10 | 2026-12-03 | project | typed",
                           "Problems | AP Calculus | next | assignment | looked up"};
        QTest::newRow("due tomorrow")
            << "due tomorrow" << std << QStringList{"Due tomorrow |  | 2026-11-19 | assignment | typed"};
        QTest::newRow("next friday") << "next friday" << std
                                     << QStringList{"Next friday |  | 2026-11-27 | assignment | typed"};
        // A weekday that is today's own means the one a week ahead, 25 November, not today.
        QTest::newRow("same weekday")
            << "wed" << std << QStringList{"Wed |  | 2026-11-25 | assignment | typed"};
        // With today's own weekday "next" adds nothing: it is 25 November again, not 2 December.
        // Compare "next friday" above, which skips the 20th for the 27th.
        QTest::newRow("next same weekday")
            << "next wed" << std << QStringList{"Next wed |  | 2026-11-25 | assignment | typed"};
        // 1 October is 48 days back, so it is taken as next year's. In the row below, 5 November
        // is 13 days back and keeps this year, so the limit lies somewhere between the two.
        QTest::newRow("past date moves a year")
            << "10/1 hist notes" << std << QStringList{"Hist notes |  | 2027-10-01 | assignment | typed"};
        QTest::newRow("recent date stays")
            << "11/5" << std << QStringList{"11/5 |  | 2026-11-05 | assignment | typed"};
        QTest::newRow("with year") << "3/4/27" << std
                                   << QStringList{"3/4/27 |  | 2027-03-04 | assignment | typed"};
        // Days are accepted without regard to the length of the month, so the due key can be a day
        // that no calendar has.
        QTest::newRow("no month length check")
            << "2/31/26" << std << QStringList{"2/31/26 |  | 2026-02-31 | assignment | typed"};
        QTest::newRow("no month length, next year")
            << "2/31" << std << QStringList{"2/31 |  | 2027-02-31 | assignment | typed"};
        // A typed year is kept as it is: 5 January 2026 is long past and still does not move to
        // 2027.
        QTest::newRow("four-digit year")
            << "quiz 1/5/2026" << std << QStringList{"Quiz |  | 2026-01-05 | test | typed"};
        // The month is known by how the word starts, so "novel 5" reads as 5 November and both
        // words leave the title.
        QTest::newRow("novel is november")
            << "read novel 5 for lit" << std
            << QStringList{"Read for lit |  | 2026-11-05 | assignment | typed"};
        QTest::newRow("in weeks") << "in 2 weeks apush essay" << std
                                  << QStringList{"Apush essay |  | 2026-12-02 | project | typed"};
        QTest::newRow("in days") << "lab in 3 days" << std
                                 << QStringList{"Lab |  | 2026-11-21 | assignment | typed"};
        // Friday is used and removed; the second date word stays behind in the title.
        QTest::newRow("first date wins")
            << "chem test friday tomorrow" << std
            << QStringList{"Test tomorrow | Chemistry | 2026-11-20 | test | typed"};
        QTest::newRow("and also") << "Math quiz and also Geo project in 3 days" << std
                                  << QStringList{"Math quiz |  | next | test | looked up",
                                                 "Geo project |  | 2026-11-21 | project | typed"};
        // With capitals the words do not split the note, so it stays one item and they remain in
        // its title.
        QTest::newRow("and also is case-sensitive")
            << "Math quiz And Also x" << std
            << QStringList{"Math quiz And Also x |  | next | test | looked up"};
        QTest::newRow("short word names no class")
            << "ap reading" << QStringList{"AP Biology"}
            << QStringList{"Ap reading |  | next | assignment | looked up"};
        // These rows mark the limits of short forms. "bio" finds AP Biology, but the full word
        // "biology" does not, since it is neither a shortening nor the first word of the name.
        QTest::newRow("short form names a class")
            << "bio reading" << QStringList{"AP Biology"}
            << QStringList{"Reading | AP Biology | next | assignment | looked up"};
        QTest::newRow("whole word is no short form")
            << "biology reading" << QStringList{"AP Biology"}
            << QStringList{"Biology reading |  | next | assignment | looked up"};
        // "pe" occurs inside "Speech", which stands first in the list and so wins over the exact
        // name "PE" after it. The order of the classes matters here.
        QTest::newRow("short form by containment")
            << "pe forms" << QStringList{"Speech", "PE"}
            << QStringList{"Forms | Speech | next | assignment | looked up"};
        // Pieces with nothing but blanks are dropped, so these notes give no items at all.
        QTest::newRow("only commas and blanks") << " ,  , ,\t" << std << QStringList{};
        QTest::newRow("only separators") << " , ;,\n , " << std << QStringList{};
        QTest::newRow("empty") << "" << std << QStringList{};
        QTest::newRow("today") << "Chemistry lab tonight" << std
                               << QStringList{"Lab | Chemistry | 2026-11-18 | assignment | typed"};
        // When class and date use up all the words, the title is made from the full class name and
        // "homework".
        QTest::newRow("only class")
            << "chem due fri" << std
            << QStringList{"Chemistry homework | Chemistry | 2026-11-20 | assignment | typed"};
        QTest::newRow("month with ordinal")
            << "bio test nov 5th" << std << QStringList{"Test | Biology Honors | 2026-11-05 | test | typed"};
        QTest::newRow("month then comma day")
            << "essay due march 3" << std << QStringList{"Essay |  | 2027-03-03 | project | typed"};
        // Brackets and stops are ignored when a word is looked up, so "(bio)" names the class and
        // "Fri." the date.
        QTest::newRow("punctuation trimmed from keys")
            << "(bio) worksheet Fri." << std
            << QStringList{"Worksheet | Biology Honors | 2026-11-20 | assignment | typed"};
        // "the" and "on" stay because they stand between other words, while "by" is left at the
        // end once the date is gone and is dropped.
        QTest::newRow("fillers only at the ends")
            << "read the chapter on cells by fri" << std
            << QStringList{"Read the chapter on cells |  | 2026-11-20 | assignment | typed"};
        QTest::newRow("due dropped inside") << "essay due tomorrow draft" << std
                                            << QStringList{"Essay draft |  | 2026-11-19 | project | typed"};
        QTest::newRow("fillers at both ends")
            << "the test is on the 12/3" << std << QStringList{"Test |  | 2026-12-03 | test | typed"};
        // "the." with its stop is not taken for a filler, and it shields the "for" before it,
        // which is then no longer at the end.
        QTest::newRow("filler with a stop stays")
            << "worksheet for the.; bio" << std
            << QStringList{"Worksheet for the. |  | next | assignment | looked up",
                           "Biology Honors homework | Biology Honors | next | assignment | looked up"};
        QTest::newRow("direct by first word")
            << "english essay" << std << QStringList{"Essay | English 10 | next | project | looked up"};
        QTest::newRow("direct equal name")
            << "chemistry quiz fri" << std << QStringList{"Quiz | Chemistry | 2026-11-20 | test | typed"};
        // A month name without a day after it is no date, so the word stays in the title and the
        // day is looked up.
        QTest::newRow("month stem without day")
            << "mar project" << std << QStringList{"Mar project |  | next | project | looked up"};
        QTest::newRow("in without unit")
            << "in 3 hours" << std << QStringList{"In 3 hours |  | next | assignment | looked up"};
        // The carriage return stays part of the word, which then no longer matches a class.
        QTest::newRow("carriage return kept")
            << "bio\r" << std << QStringList{"Bio\r |  | next | assignment | looked up"};
        QTest::newRow("month out of range")
            << "13/2 worksheet" << std << QStringList{"13/2 worksheet |  | next | assignment | looked up"};
        // The sign is dropped like other punctuation, so "-2" counts two days forward to 20
        // November.
        QTest::newRow("minus sign is punctuation")
            << "notes in -2 days" << std << QStringList{"Notes |  | 2026-11-20 | assignment | typed"};
        // This number fits in 64 bits but leads to no usable date, so the phrase stays in the
        // title. The next row's number does not even fit.
        QTest::newRow("huge week count")
            << "in 9999999999999999 weeks" << std
            << QStringList{"In 9999999999999999 weeks |  | next | assignment | looked up"};
        QTest::newRow("week count past 64 bits")
            << "in 99999999999999999999 weeks" << std
            << QStringList{"In 99999999999999999999 weeks |  | next | assignment | looked up"};
    }
    void parse() {
        QFETCH(QString, note);
        QFETCH(QStringList, classes);
        QFETCH(QStringList, items);
        QStringList asked;
        // Records the class name of each lookup in order, so the calls can be checked against the
        // items below.
        const auto next = [&](const QString &className) {
            asked << className;
            return marker;
        };
        const QList<NoteItem> got = QuickNote::parse(note, classes, today, next);
        // Stops the test on a wrong count, before got[i] could run past the end.
        QCOMPARE(got.size(), items.size());
        qsizetype lookups = 0;
        for (qsizetype i = 0; i < items.size(); ++i) {
            const Expected want = expected(items[i]);
            const NoteItem &item = got[i];
            QCOMPARE(item.title, want.title);
            QCOMPARE(item.className, want.className);
            QCOMPARE(item.due.key, want.due == "next" ? marker.key : want.due);
            QCOMPARE(toString(item.kind), want.kind);
            QCOMPARE(item.dateWasTyped, want.typed);
            QVERIFY(!item.id.isNull());
            // value() gives an empty string when there were too few lookups, where an index would
            // run out of range. The counter moves on just for items without a typed date.
            if (!want.typed) QCOMPARE(asked.value(lookups++), want.className);
        }
        // Asked once per item without a typed date, never otherwise.
        QCOMPARE(asked.size(), lookups);
    }

    // A piece of blanks, or an empty one, gives no item, while a single letter is enough for one.
    void itemOfBlanks() {
        const auto next = [](const QString &) { return marker; };
        QVERIFY(!QuickNote::item(" \t  ", standardClasses, today, next));
        QVERIFY(!QuickNote::item("", standardClasses, today, next));
        QVERIFY(QuickNote::item("x", standardClasses, today, next));
    }

    // Two pieces with the same text are still two items. They differ in their ids, and the
    // comparison takes the id into account.
    void freshIds() {
        const auto next = [](const QString &) { return marker; };
        const auto items = QuickNote::parse("a, a", {}, today, next);
        QCOMPARE(items.size(), 2);
        QVERIFY(items[0].id != items[1].id);
        QVERIFY(items[0] != items[1]);
    }

    // Hostile shapes: nothing crashes, and every piece still yields a sane item.
    void hostile_data() {
        // The second column is just the number of items expected, as the exact titles do not
        // matter here.
        QTest::addColumn<QString>("note");
        QTest::addColumn<int>("items");
        QTest::newRow("10,000 letters") << QString(10000, 'a') << 1;
        QTest::newRow("10,000 separators") << QString(10000, ',') << 0;
        QTest::newRow("mixed separators") << QString(",;\n ").repeated(2500) << 0;
        QTest::newRow("5,000 words") << QString("bio ").repeated(2500) << 1;
        // A note made of fillers alone must still give one item, and hostile() also requires its
        // title not to be empty.
        QTest::newRow("fillers") << QString("the ").repeated(2500) << 1;
        QTest::newRow("slashes") << QString("1/").repeated(5000) << 1;
        QTest::newRow("emoji") << QString::fromUtf8("📚🧪 test 🎉 fri, 👩‍🔬 bio") << 2;
        QTest::newRow("lone surrogates") << QString(QChar(0xD83D)) + " quiz " + QChar(0xDCDA) << 1;
        QTest::newRow("right to left") << QString::fromUtf8("واجب الرياضيات غدا, מבחן ביולוגיה fri") << 2;
        QTest::newRow("combining marks") << QString::fromUtf8("e\u0301\u0301\u0301 bio\u0301") << 1;
        QTest::newRow("many dates") << QString("fri tomorrow 12/3 nov 5 ").repeated(400) << 1;
        // The text ends in a comma and a blank, which must not add an item number 701.
        QTest::newRow("many pieces") << QString("bio test fri, ").repeated(700) << 700;
    }
    void hostile() {
        QFETCH(QString, note);
        QFETCH(int, items);
        const auto next = [](const QString &) { return marker; };
        const QList<NoteItem> got = QuickNote::parse(note, standardClasses, today, next);
        QCOMPARE(got.size(), items);
        for (const NoteItem &i : got)
            QVERIFY(!i.title.isEmpty());
    }
};

// Runs with a QCoreApplication, so the test needs no display.
QTEST_GUILESS_MAIN(TstQuickNote)
#include "tst_quicknote.moc"
