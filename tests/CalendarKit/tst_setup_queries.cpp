/*
 * Checks the set-up's lookups, which tell the class, lunch, waves or bell times that apply to a
 * period, against a small school built in memory. Most tests are tables: a method ending in _data
 * adds the rows, and the method of the same name runs once per row, reading its inputs with QFETCH
 * and its expected value with QTEST. Each test edits its own copy from school() or numbered(), so
 * no test depends on another having run. Optional results are flattened to a marker such as
 * "<free>" or -1 so that a missing answer fits in a table column.
 */
#include "CalendarKit/Engine/SchoolSetup.h"
#include "SchoolFixture.h"

#include <QSet>
#include <QTest>

using namespace CalendarKit;
using namespace SchoolFixture;

namespace {

// Period-number mode: labels "1" … "3" placed into the fixture's blocks.
SchoolSetup numbered() {
    // Placement keys are the rotation index and the period name, joined as classKey() does. Label
    // "9" is placed but has no entry in myClasses, which gives the "label without a class" rows
    // their case.
    SchoolSetup s = school();
    s.periodLabels = {"1", "2", "3"};
    s.placement = {{"0|Period 1", "1"}, {"1|Period 1", "2"}, {"0|Period 3", "3"}, {"2|Period 3", "9"}};
    // Class "2" differs on rotation 1 (Gym instead of Chem) and has its own lunch; class "3" has a
    // name of spaces alone, which has to count as free.
    s.myClasses = {{"1", MyClass{.name = "AP US History"}},
                   {"2", MyClass{.name = "Chem",
                                 .lunch = 3,
                                 .days = QMap<QString, ClassSlot>{{"1", ClassSlot{.name = "Gym"}}}}},
                   {"3", MyClass{.name = "  "}}};
    s.lunchRules = {LunchRule{.label = "History", .wave = 1, .words = {"history"}}};
    return s;
}

// Rule order decides which one wins, so the tests list rules in the order they are to be tried. A
// rule is for ordinary classes unless forMinis is passed.
LunchRule rule(const QString &label, int wave, const QStringList &words, bool forMinis = false) {
    return LunchRule{.label = label, .wave = wave, .words = words, .forMinis = forMinis};
}

} // namespace

class TstSetupQueries : public QObject {
    Q_OBJECT
private slots:
    // Covers the fallbacks: an unknown regularID gives the first schedule in the list, an unknown
    // shortID gives whatever regular() gives, and an empty list gives a made-up schedule.
    void regularAndShort() {
        SchoolSetup s = school();
        QCOMPARE(s.regular().name, QStringLiteral("Regular"));
        QCOMPARE(s.shortSchedule().name, QStringLiteral("Short day"));
        // No schedule has this id, so the lookup falls back on position. The move puts Short day
        // first, which shows that the fallback goes by place in the list and not by the name
        // "Regular".
        s.regularID = uuid(15);
        s.schedules.move(0, 2); // Short day, Advisory, Regular
        QCOMPARE(s.regular().name, QStringLiteral("Short day"));
        s.shortID = uuid(14);
        QCOMPARE(s.shortSchedule(), s.regular());
        s.schedules.clear();
        // With nothing to return, each call makes a new empty schedule with a new id. Code that
        // needs a steady id has to keep one result instead of calling twice.
        const BellSchedule a = s.regular(), b = s.regular();
        QCOMPARE(a.name, QStringLiteral("Regular"));
        QVERIFY(a.periods.isEmpty());
        QVERIFY(a.id != b.id);
    }

    // The key is the plain index, a bar and the name exactly as given. Spaces are kept, so "
    // Period 3 " and "Period 3" are two different keys.
    void classKey() {
        QCOMPARE(SchoolSetup::classKey(2, "Period 3"), QStringLiteral("2|Period 3"));
        QCOMPARE(SchoolSetup::classKey(10, " Period 3 "), QStringLiteral("10| Period 3 "));
    }

    // Column names and types have to match the QFETCH and QTEST uses in typedClassNames(), since
    // Qt Test pairs them up at run time.
    void typedClassNames_data() {
        QTest::addColumn<QString>("typed"); // "<none>": no entry
        QTest::addColumn<bool>("isClass");
        QTest::addColumn<QString>("name"); // "<free>": absent
        QTest::newRow("typed") << "Biology" << true << "Biology";
        QTest::newRow("trimmed") << " \tBiology  " << true << "Biology";
        // Trimming takes spaces and tabs from the ends but leaves a line break, so this name comes
        // back unchanged.
        QTest::newRow("line breaks kept") << "Biology\n" << true << "Biology\n";
        QTest::newRow("only spaces") << "   " << true << "<free>";
        QTest::newRow("empty") << "" << true << "<free>";
        QTest::newRow("no entry") << "<none>" << true << "<free>";
        // A period that is not a class stays free even when a name was typed for it.
        QTest::newRow("not a class") << "Biology" << false << "<free>";
        QTest::newRow("minis whole") << "Bio Mini / Speech" << true << "Bio Mini / Speech";
    }
    void typedClassNames() {
        QFETCH(QString, typed);
        QFETCH(bool, isClass);
        SchoolSetup s = school();
        s.classes.remove("1|Period 1");
        if (typed != "<none>") s.classes.insert("1|Period 1", typed);
        const Period p = period(4, "Period 1", 500, 586, isClass);
        QTEST(s.className(1, p).value_or("<free>"), "name");
    }

    // In period-number mode the lookup goes from key to placement label, from label to class, and
    // from class to the slot for that rotation. "1|Period 1" gives label "2", and the slot for day
    // "1" of that class answers Gym, not Chem.
    void numberedClassNames_data() {
        QTest::addColumn<int>("rotation");
        QTest::addColumn<QString>("periodName");
        QTest::addColumn<QString>("name");
        QTest::newRow("placed class") << 0 << "Period 1"
                                      << "AP US History";
        QTest::newRow("per-day slot") << 1 << "Period 1"
                                      << "Gym";
        QTest::newRow("empty class") << 0 << "Period 3"
                                     << "<free>";
        // Once a label is placed, the typed table is no longer asked: "2|Period 3" leads to label
        // "9", which has no class, so the period is free although numberedClassNames() types a
        // name under that key.
        QTest::newRow("label without a class beats classes") << 2 << "Period 3"
                                                             << "<free>";
        // Without a placement for the key, the typed class still answers, even in period-number
        // mode.
        QTest::newRow("no placement falls back to classes") << 2 << "Period 1"
                                                            << "Spanish";
    }
    void numberedClassNames() {
        QFETCH(int, rotation);
        QFETCH(QString, periodName);
        SchoolSetup s = numbered();
        s.classes.insert("2|Period 3", "Typed but unused");
        QVERIFY(s.usesPeriodNumbers());
        QTEST(s.className(rotation, period(1, periodName, 0, 50)).value_or("<free>"), "name");
        // Both tables are needed for period-number mode.
        s.periodLabels.clear();
        // Placement is still filled here, but without labels it is ignored: "0|Period 1" now gives
        // the typed Biology instead of AP US History.
        QVERIFY(!s.usesPeriodNumbers());
        QCOMPARE(s.className(0, period(1, "Period 1", 0, 50)), QStringLiteral("Biology"));
    }

    // A placed class answers with its own lunch if it has one, else with the wave of the first
    // matching rule. A period with no placement uses the stored pick.
    void lunchChoices_data() {
        QTest::addColumn<int>("rotation");
        QTest::addColumn<QString>("periodName");
        QTest::addColumn<int>("choice"); // -1: none
        // Label "1" is AP US History with no lunch of its own; the rule word "history" matches and
        // gives wave 1.
        QTest::newRow("suggested by a rule") << 0 << "Period 1" << 1;
        QTest::newRow("own choice beats rules") << 1 << "Period 1" << 3;
        QTest::newRow("no rule matches") << 0 << "Period 3" << -1;
        QTest::newRow("label without a class") << 2 << "Period 3" << -1;
        // Wave 0 is a real choice, so "no lunch" needs the separate marker -1 and callers must
        // test for presence, not for a non-zero number.
        QTest::newRow("typed pick without placement") << 1 << "Period 3" << 0;
        QTest::newRow("nothing") << 3 << "Period 3" << -1;
    }
    void lunchChoices() {
        QFETCH(int, rotation);
        QFETCH(QString, periodName);
        QFETCH(int, choice);
        const SchoolSetup s = numbered();
        // isClass is not looked at for lunch.
        const Period p = period(1, periodName, 0, 50, false);
        QCOMPARE(s.lunchChoice(rotation, p).value_or(-1), choice);
    }

    // A rule word matches only as a whole word, or as a whole run of words for a phrase, and the
    // class name's letter case does not matter. Rules are tried in list order and the first match
    // wins.
    void suggestions_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("minis");
        QTest::addColumn<QString>("rule"); // label or "<none>"
        QTest::newRow("phrase") << "AP US History" << false << "US History";
        // "ap us history" needs all three words, so the first ordinary rule fails, and the Art
        // rule answers through its second word.
        QTest::newRow("word of a later rule") << "World History" << false << "Art";
        // The Minis rule stands first and also has the word "chem", but it is passed over because
        // this slot is not a minis slot.
        QTest::newRow("word chem") << "Honors Chem" << false << "Science";
        QTest::newRow("hyphen is a break") << "AP Chem-Lab" << false << "Science";
        QTest::newRow("upper case") << "CHEM" << false << "Science";
        QTest::newRow("longer word") << "Chemistry" << false << "<none>";
        QTest::newRow("full stop stays") << "Chem." << false << "<none>";
        QTest::newRow("whole words only") << "Smart Start" << false << "<none>";
        QTest::newRow("first rule wins") << "AP US History of Art" << false << "US History";
        // The class name is put in lower case before matching but the rule's words are not, so a
        // rule word has to be stored in lower case to match.
        QTest::newRow("upper-case rule word never matches") << "Bio" << false << "<none>";
        QTest::newRow("minis rule first") << "Chem" << true << "Minis";
        QTest::newRow("punctuation only") << "?!/-" << false << "<none>";
        QTest::newRow("accented only") << "ÉÀÜ" << false << "<none>";
        QTest::newRow("accent splits a word") << "Ãrt" << false << "<none>";
        // Only a plain space or a character treated as a break parts words for a rule; after a
        // no-break space, "chem" is not found as a word of its own.
        QTest::newRow("no-break space is white space") << "AP\u00a0Chem" << false << "<none>";
        QTest::newRow("empty") << "" << false << "<none>";
    }
    void suggestions() {
        QFETCH(QString, name);
        QFETCH(bool, minis);
        SchoolSetup s = school();
        s.lunchRules = {rule("Minis", 2, {"chem"}, true), rule("US History", 1, {"ap us history"}),
                        rule("Science", 0, {"chem", "Bio"}), rule("Art", 3, {"art", "history"})};
        const ClassSlot slot{.name = name, .minis = minis, .secondMini = "Chem"};
        QTEST(s.suggestedLunch(slot).value_or(rule("<none>", -1, {})).label, "rule");
        // This class leaves out the second half that the slot has, yet both must give the same
        // suggestion.
        const MyClass c{.name = name, .minis = minis};
        QCOMPARE(s.suggestedLunch(c), s.suggestedLunch(slot));
    }

    // With no rule marked forMinis, a minis slot is judged by the ordinary rules on its first
    // half.
    void minisWithoutMinisRule() {
        SchoolSetup s = school();
        s.lunchRules = {rule("Science", 0, {"bio"})};
        QCOMPARE(s.suggestedLunch(ClassSlot{.name = "Bio", .minis = true, .secondMini = "Speech"})->label,
                 QStringLiteral("Science"));
        // The second half is never looked at.
        QVERIFY(!s.suggestedLunch(ClassSlot{.name = "Speech", .minis = true, .secondMini = "Bio"}));
        // A MyClass is judged by its own name, not by a day's slot.
        const MyClass c{.name = "Speech", .days = QMap<QString, ClassSlot>{{"0", ClassSlot{.name = "Bio"}}}};
        QVERIFY(!s.suggestedLunch(c));
    }

    // Waves are found by exact period name, letter case included, in the regular schedule first
    // and then in the others.
    void lunchWaves() {
        SchoolSetup s = school();
        QCOMPARE(s.lunchWaves("Period 3"), waves());
        QVERIFY(s.lunchWaves("Period 1").isEmpty());
        QVERIFY(s.lunchWaves("period 3").isEmpty());
        // The regular schedule's period has none: the advisory schedule's answers.
        s.schedules[0].periods[2].lunches = QList<LunchWave>{};
        // The regular schedule's list was set to empty, not removed. An empty list counts as
        // having no waves, so the search goes on to this one.
        const QList<LunchWave> late{LunchWave{.id = uuid(12), .name = "Late", .start = 700, .end = 730}};
        s.schedules[2].periods.append(period(15, "Period 3", 600, 700, true, late));
        QCOMPARE(s.lunchWaves("Period 3"), late);
        // The first period of the name answers, even without waves of its own.
        s.schedules[2].periods.prepend(period(14, "Period 3", 500, 600));
        QVERIFY(s.lunchWaves("Period 3").isEmpty());
    }

    // Names are gathered over all schedules, and periods that are not classes, such as Break, are
    // left out. Homeroom comes first although its schedule was added last, so the result does not
    // follow the order of the schedules.
    void classPeriodNames() {
        SchoolSetup s = school();
        s.schedules.append(BellSchedule{
            .name = "Early",
            .periods = {period(15, "Homeroom", 470, 480), period(14, "Break", 400, 410, false)}});
        QCOMPARE(s.classPeriodNames(),
                 (QStringList{"Homeroom", "Period 1", "Period 2", "Period 3", "Period 4"}));
    }

    // Turns placement round: from a label to the rotation and period pairs where it meets. Entries
    // whose rotation index lies outside the rotation list are skipped, so with three letters only
    // 0 to 2 count.
    void meetings() {
        SchoolSetup s = numbered();
        s.rotation = {"A", "B", "C"};
        s.placement.insert("2|Period 4", "1");
        s.placement.insert("3|Period 2", "1"); // rotation 3 does not exist
        using M = SchoolSetup::Meeting;
        QCOMPARE(s.meetings("1"), (QList<M>{M{0, "Period 1"}, M{2, "Period 4"}}));
        // "9" is not among the period labels and has no class, but it is placed, and placement
        // alone decides the meetings.
        QCOMPARE(s.meetings("9"), (QList<M>{M{2, "Period 3"}}));
        QVERIFY(s.meetings("7").isEmpty());
        // With no rotation every index is out of range, so placements left in the table give
        // nothing.
        s.rotation.clear();
        QVERIFY(s.meetings("1").isEmpty());
    }

    // Names are trimmed before duplicates are dropped, so " Biology " and "Biology" become one,
    // and empty names vanish. Sorting is case-sensitive: capitals come before small letters, which
    // puts "art" after "Zoology".
    void allClasses() {
        SchoolSetup s = school();
        s.classes = {{"0|A", " Biology "}, {"1|A", "Biology"}, {"2|A", "art"},
                     {"3|A", ""},          {"4|A", "Zoology"}, {"5|A", "Bio Mini / Speech"}};
        QCOMPARE(s.allClasses(), (QStringList{"Bio Mini / Speech", "Biology", "Zoology", "art"}));
    }

    // The second half counts only while minis is on. An empty half is shown as "Free" by display()
    // but left out by names(), so the two results cannot be built from each other.
    void slotDisplay_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("minis");
        QTest::addColumn<QString>("second");
        QTest::addColumn<QString>("display");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("one class") << " Art " << false << "Gym"
                                   << "Art" << QStringList{"Art"};
        QTest::newRow("none") << "  " << false << "Gym"
                              << "<none>" << QStringList{};
        QTest::newRow("minis") << "Bio Mini" << true << "Speech"
                               << "Bio Mini / Speech" << QStringList{"Bio Mini", "Speech"};
        QTest::newRow("first half only") << "Bio Mini" << true << ""
                                         << "Bio Mini / Free" << QStringList{"Bio Mini"};
        QTest::newRow("second half only") << "" << true << "Speech"
                                          << "Free / Speech" << QStringList{"Speech"};
        // Both halves are trimmed first; when nothing is left there is no display text at all, not
        // "Free / Free".
        QTest::newRow("both empty") << "" << true << " "
                                    << "<none>" << QStringList{};
    }
    void slotDisplay() {
        QFETCH(QString, name);
        QFETCH(bool, minis);
        QFETCH(QString, second);
        const ClassSlot slot{.name = name, .minis = minis, .secondMini = second};
        QTEST(slot.display().value_or("<none>"), "display");
        QTEST(slot.names(), "names");
    }

    // The days table is keyed by the rotation index as text. A rotation without an entry, like 1
    // here, uses the everyday slot.
    void myClassDays() {
        const MyClass c{.name = "Chem", .days = QMap<QString, ClassSlot>{{"0", ClassSlot{.name = "Gym"}}}};
        QCOMPARE(c.slot(1), c.everyDay());
        QCOMPARE(c.slot(0), ClassSlot{.name = "Gym"});
        QCOMPARE(c.display(0), QStringLiteral("Gym"));
        QCOMPARE(c.display(), QStringLiteral("Chem"));
        QVERIFY(c.differentByDay());
        // Having the table is what counts, not its content: an empty days table already means that
        // the class differs by day.
        QVERIFY((MyClass{.days = QMap<QString, ClassSlot>{}}.differentByDay()));
        QVERIFY(!MyClass{}.differentByDay());
        QCOMPARE(c.allNames(), (QStringList{"Chem", "Gym"}));
        // allNames() gives the everyday name and then those of the days, and keeps repeats. A
        // caller that wants distinct names has to remove them.
        const MyClass twice{.name = "Art", .days = QMap<QString, ClassSlot>{{"1", ClassSlot{.name = "Art"}}}};
        QCOMPARE(twice.allNames(), (QStringList{"Art", "Art"}));
    }

    // A class is empty when nothing in it would show or take effect. Switching minis on or
    // choosing a lunch is enough to make it count as filled.
    void myClassEmpty_data() {
        QTest::addColumn<MyClass>("myClass");
        QTest::addColumn<bool>("empty");
        const auto days = [](ClassSlot slot) { return QMap<QString, ClassSlot>{{"0", slot}}; };
        QTest::newRow("nothing") << MyClass{} << true;
        QTest::newRow("only spaces") << MyClass{.name = "   "} << true;
        QTest::newRow("a name") << MyClass{.name = "Art"} << false;
        QTest::newRow("minis on") << MyClass{.minis = true} << false;
        QTest::newRow("second half only") << MyClass{.minis = true, .secondMini = "Gym"} << false;
        // The second half is ignored while minis is off, so a name left there does not count.
        QTest::newRow("second half without minis") << MyClass{.secondMini = "Gym"} << true;
        // Lunch 0 is the first possible choice and not "unset", so the check has to ask whether a
        // value is present.
        QTest::newRow("a lunch") << MyClass{.lunch = 0} << false;
        QTest::newRow("empty days") << MyClass{.days = days(ClassSlot{})} << true;
        QTest::newRow("a day's class") << MyClass{.days = days(ClassSlot{.name = "Gym"})} << false;
        QTest::newRow("a day's minis") << MyClass{.days = days(ClassSlot{.minis = true})} << false;
    }
    void myClassEmpty() {
        QFETCH(MyClass, myClass);
        QTEST(myClass.isEmpty(), "empty");
    }

    // The year turns on 1 July: 2026-06-30 still belongs to the year that began in September 2025,
    // and 2026-07-01 moves on to the one starting in September 2026. January to June therefore
    // take the previous calendar year as the start.
    void starter_data() {
        QTest::addColumn<QString>("today");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        QTest::newRow("March") << "2026-03-10"
                               << "2025-09-01"
                               << "2026-06-15";
        QTest::newRow("30 June") << "2026-06-30"
                                 << "2025-09-01"
                                 << "2026-06-15";
        QTest::newRow("1 July") << "2026-07-01"
                                << "2026-09-01"
                                << "2027-06-15";
        QTest::newRow("August") << "2026-08-20"
                                << "2026-09-01"
                                << "2027-06-15";
        QTest::newRow("31 December") << "2026-12-31"
                                     << "2026-09-01"
                                     << "2027-06-15";
        QTest::newRow("1 January") << "2027-01-01"
                                   << "2026-09-01"
                                   << "2027-06-15";
    }
    void starter() {
        QFETCH(QString, today);
        const SchoolSetup s = SchoolSetup::starter(Day(today));
        QTEST(s.firstDay.key, "first");
        QTEST(s.lastDay.key, "last");
        QCOMPARE(s.schoolName, QStringLiteral("My school"));
        QCOMPARE(s.rotation, (QStringList{"Day 1", "Day 2"}));
        QCOMPARE(s.schedules.size(), 2);
        QCOMPARE(s.regularID, s.schedules[0].id);
        QCOMPARE(s.shortID, s.schedules[1].id);
        QVERIFY(s.classes.isEmpty() && s.daysOff.isEmpty() && !s.usesPeriodNumbers() && !s.lunchNote);
        QStringList regular, shortDay;
        // Collects the ids of both schedules and all their periods; a set drops repeats, so its
        // final size shows whether any id was used twice.
        QSet<QUuid> ids{s.schedules[0].id, s.schedules[1].id};
        for (const Period &p : s.schedules[0].periods) {
            // Each period becomes one line of text, with " no" added when it is not a class, so
            // one comparison covers names, times, order and class flags.
            regular.append(
                QStringLiteral("%1 %2-%3%4").arg(p.name).arg(p.start).arg(p.end).arg(p.isClass ? "" : " no"));
            QVERIFY(!p.lunches);
            ids.insert(p.id);
        }
        for (const Period &p : s.schedules[1].periods) {
            shortDay.append(QStringLiteral("%1 %2-%3").arg(p.name).arg(p.start).arg(p.end));
            ids.insert(p.id);
        }
        // Classes last 50 minutes with 5 between them, and Lunch is the one entry that is not a
        // class. The short day below has 30-minute periods and no lunch.
        QCOMPARE(regular,
                 (QStringList{"Period 1 480-530", "Period 2 535-585", "Period 3 590-640", "Lunch 645-675 no",
                              "Period 4 680-730", "Period 5 735-785", "Period 6 790-840"}));
        QCOMPARE(shortDay, (QStringList{"Period 1 480-510", "Period 2 515-545", "Period 3 550-580",
                                        "Period 4 585-615", "Period 5 620-650", "Period 6 655-685"}));
        // Two schedules, seven regular periods and six short ones make 15 different ids.
        QCOMPARE(ids.size(), 2 + 7 + 6);
        QCOMPARE(s.schedules[0].name, QStringLiteral("Regular"));
        QCOMPARE(s.schedules[1].name, QStringLiteral("Short day"));
    }
};

// Runs without a graphical application, so no display is needed. The moc include after it is
// required because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TstSetupQueries)
#include "tst_setup_queries.moc"
