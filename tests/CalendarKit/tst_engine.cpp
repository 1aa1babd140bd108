/*
 * Tests the engine that turns a school's setup into what happens on a given day. Most tests take
 * the fixture's school(), change a few fields, build an Engine from the result and ask it about
 * single days. The answers build on each other: the kind of day decides whether there is a
 * schedule and a rotation index, the rotation index picks the class names, and those names and the
 * lunch choice decide how periods are cut into blocks. The searches for the next school day and
 * the next meeting rest on the same answers. Later tests feed in broken setups, which must still
 * give an answer.
 */
#include "CalendarKit/Engine/Engine.h"
#include "SchoolFixture.h"

#include <QTest>

using namespace CalendarKit;
using namespace SchoolFixture;

namespace {

// One value for each single edit that changed() can make to the fixture. A row of rotationWalk
// carries it as an int and casts it back.
enum class Change {
    none,
    firstRotation5,
    firstRotationMinus1,
    anchorWednesday6,
    anchorSunday3,
    anchorOnDayOff,
    snowDay,
    specialDay,
    shortDay,
    noRotationNames
};

// Starts from a fresh school() on each call, so one row's edit cannot leak into the next.
SchoolSetup changed(Change change) {
    SchoolSetup s = school();
    switch (change) {
    case Change::none:
        break;
    case Change::firstRotation5:
        s.firstRotation = 5;
        break;
    case Change::firstRotationMinus1:
        s.firstRotation = -1;
        break;
    case Change::anchorWednesday6:
        // With four rotation names, 6 is out of range on purpose; it has to wrap to 2.
        s.anchors.insert(Day("2026-09-09"), 6);
        break;
    case Change::anchorSunday3:
        s.anchors.insert(Day("2026-09-13"), 3);
        break;
    case Change::anchorOnDayOff:
        // 7 September is Labor Day in the fixture, so the anchor falls on a day that has no
        // rotation of its own.
        s.anchors.insert(Day("2026-09-07"), 2);
        break;
    case Change::snowDay:
        s.daysOff.insert(Day("2026-09-15"), "Snow day");
        break;
    case Change::specialDay:
        s.specialDays.insert(Day("2026-09-09"), "PSAT");
        break;
    case Change::shortDay:
        s.shortDays.insert(Day("2026-09-09"), "");
        break;
    case Change::noRotationNames:
        s.rotation.clear();
        break;
    }
    return s;
}

QString kindText(DayKind k) {
    return toString(k);
}

} // namespace

class TstEngine : public QObject {
    Q_OBJECT
private slots:
    // One character per day of 1–18 September 2026: the rotation index, or "." for none.
    void rotationWalk_data() {
        QTest::addColumn<int>("change");
        QTest::addColumn<QString>("rotations");
        // 1 September 2026 is a Tuesday. The first three dots are the weekend and Labor Day, the
        // next two a plain weekend. The index waits over days without school, so the 4th has 3 and
        // the 8th has 0.
        QTest::newRow("plain") << int(Change::none) << "0123...0123..01230";
        QTest::newRow("firstRotation 5 is 1") << int(Change::firstRotation5) << "1230...1230..12301";
        // The wrap must also work below zero: -1 counts back from 0 to 3, whereas C++'s % alone
        // would leave -1.
        QTest::newRow("firstRotation -1 is 3") << int(Change::firstRotationMinus1) << "3012...3012..30123";
        // The 8th keeps its 0. From the 9th on the count restarts at 2, so the rest of that week
        // reads 2, 3, 0.
        QTest::newRow("anchor 6 is 2") << int(Change::anchorWednesday6) << "0123...0230..12301";
        // An anchor on a day without school is not lost: the next school day, Monday the 14th,
        // takes its 3.
        QTest::newRow("anchor on a Sunday") << int(Change::anchorSunday3) << "0123...0123..30123";
        QTest::newRow("anchor on a day off") << int(Change::anchorOnDayOff) << "0123...2301..23012";
        // The 14th has 0 and the 15th is off, so the 16th takes the 1 that the 15th would have
        // had.
        QTest::newRow("snow day shifts the rest") << int(Change::snowDay) << "0123...0123..0.123";
        // The 9th uses up no index, so the 10th gets 1 where the plain row has 2.
        QTest::newRow("special day takes none") << int(Change::specialDay) << "0123...0.12..30123";
        QTest::newRow("short day takes one") << int(Change::shortDay) << "0123...0123..01230";
        // With no names the index stays at 0 on school days instead of being absent, but
        // rotationName is empty.
        QTest::newRow("no rotation names") << int(Change::noRotationNames) << "0000...0000..00000";
    }
    void rotationWalk() {
        QFETCH(int, change);
        QFETCH(QString, rotations);
        const Engine engine(changed(Change(change)));
        QString seen;
        for (int d = 1; d <= 18; ++d) {
            // The day is padded to two digits because lookups go by text: "2026-09-7" would not
            // find the entry for "2026-09-07".
            const DayInfo info =
                engine.info(Day(QStringLiteral("2026-09-%1").arg(d, 2, 10, QLatin1Char('0'))));
            seen += info.rotation ? QString::number(*info.rotation) : QStringLiteral(".");
            if (info.rotation && !engine.setup().rotation.isEmpty())
                QCOMPARE(info.rotationName, engine.setup().rotation[*info.rotation]);
            else
                QVERIFY(!info.rotationName);
        }
        QCOMPARE(seen, rotations);
    }

    // The walk counts from the first day as day 0, so its 800 days are 0 to 799. 1 September 2026
    // plus 799 days is 8 November 2028.
    void rotationStopsAfter800Days() {
        SchoolSetup s = school();
        s.lastDay = Day("2029-06-15");
        const Engine engine(s);
        const DayInfo last = engine.info(Day("2028-11-08")); // day 799 of the walk
        QVERIFY(last.rotation);
        const DayInfo beyond = engine.info(Day("2028-11-09"));
        QVERIFY(beyond.kind == DayKind::school);
        QVERIFY(beyond.schedule);
        QVERIFY(!beyond.rotation && !beyond.rotationName);
        // Past the limit the day still has its schedule, but without a rotation index no class
        // name is looked up. The four periods stay whole, where regularDay gets seven blocks out
        // of the same schedule.
        QCOMPARE(beyond.blocks.size(), 4);
        for (const Block &b : beyond.blocks)
            QVERIFY(!b.className);
    }

    // The rows fix the order in which rules apply: a date outside the year, a weekend or a listed
    // day off is off, then special beats short, and what remains is a school day.
    void kinds_data() {
        QTest::addColumn<QString>("day");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("note"); // "<none>" for absent
        QTest::newRow("school") << "2026-09-08"
                                << "school"
                                << "<none>";
        QTest::newRow("before the year") << "2026-08-31"
                                         << "off"
                                         << "<none>";
        QTest::newRow("after the year") << "2027-06-16"
                                        << "off"
                                        << "<none>";
        QTest::newRow("first day") << "2026-09-01"
                                   << "school"
                                   << "<none>";
        QTest::newRow("last day") << "2027-06-15"
                                  << "school"
                                  << "<none>";
        QTest::newRow("unlisted Saturday") << "2026-09-12"
                                           << "off"
                                           << "<none>";
        // The day was off already as a Saturday; the entry in daysOff adds only the note.
        QTest::newRow("Saturday with a reason") << "2026-09-19"
                                                << "off"
                                                << "Homecoming";
        // A short-day entry neither opens a Saturday nor lends it a note.
        QTest::newRow("Saturday also short") << "2026-09-26"
                                             << "off"
                                             << "<none>";
        QTest::newRow("day off") << "2026-09-07"
                                 << "off"
                                 << "Labor Day";
        QTest::newRow("off beats special") << "2026-10-12"
                                           << "off"
                                           << "Teacher day";
        QTest::newRow("special") << "2026-10-14"
                                 << "special"
                                 << "PSAT";
        QTest::newRow("special beats short") << "2026-10-15"
                                             << "special"
                                             << "Assembly";
        // An empty text in shortDays is replaced by "Short day"; a text that is present is kept,
        // as in the next row.
        QTest::newRow("short without text") << "2026-11-25"
                                            << "short"
                                            << "Short day";
        QTest::newRow("short with text") << "2026-12-23"
                                         << "short"
                                         << "Early release";
        // The reason is given even for days beyond the end of the year.
        QTest::newRow("day off outside the year") << "2027-07-05"
                                                  << "off"
                                                  << "Summer";
        // Text order puts it after the last day, though the calendar would not.
        QTest::newRow("non-canonical key") << "2027-1-5"
                                           << "off"
                                           << "<none>";
    }
    void kinds() {
        QFETCH(QString, day);
        QFETCH(QString, kind);
        QFETCH(QString, note);
        SchoolSetup s = school();
        s.daysOff.insert(Day("2026-09-19"), "Homecoming");
        s.daysOff.insert(Day("2026-10-12"), "Teacher day");
        s.daysOff.insert(Day("2027-07-05"), "Summer");
        // The entries named "Clash" must lose to a stronger rule, so that word showing up as a
        // note means the order is broken.
        s.specialDays.insert(Day("2026-10-12"), "Clash");
        s.specialDays.insert(Day("2026-10-14"), "PSAT");
        s.specialDays.insert(Day("2026-10-15"), "Assembly");
        s.shortDays.insert(Day("2026-10-15"), "Clash");
        s.shortDays.insert(Day("2026-09-26"), "Clash");
        s.shortDays.insert(Day("2026-11-25"), "");
        s.shortDays.insert(Day("2026-12-23"), "Early release");
        const Engine engine(s);
        const DayInfo info = engine.info(Day(day));
        QCOMPARE(kindText(engine.kind(Day(day))), kind);
        QCOMPARE(kindText(info.kind), kind);
        QCOMPARE(info.note.value_or("<none>"), note);
        // Special days do not count as school: they have a note but no schedule, rotation or
        // blocks.
        QCOMPARE(info.isSchool(), kind == "school" || kind == "short");
        if (!info.isSchool()) {
            QVERIFY(!info.schedule && !info.rotation && !info.rotationName);
            QVERIFY(info.blocks.isEmpty());
        } else {
            QVERIFY(info.schedule);
        }
    }

    // Four sources are tried in order: the override for that date, the short schedule on a short
    // day, the schedule for that weekday, and the regular one. An id that matches no schedule is
    // passed over and the next source is tried.
    void schedulePrecedence_data() {
        QTest::addColumn<QString>("day");
        QTest::addColumn<QString>("schedule");
        // 2026-09-09 and 2026-09-16 are Wednesdays, the advisory weekday.
        QTest::newRow("regular") << "2026-09-08"
                                 << "Regular";
        QTest::newRow("weekday schedule") << "2026-09-09"
                                          << "Advisory";
        QTest::newRow("short beats weekday") << "2026-09-16"
                                             << "Short day";
        QTest::newRow("override beats short") << "2026-09-17"
                                              << "Advisory";
        QTest::newRow("dangling override passed over") << "2026-09-18"
                                                       << "Short day";
        QTest::newRow("dangling override, school day") << "2026-09-21"
                                                       << "Regular";
        QTest::newRow("override on a plain day") << "2026-09-22"
                                                 << "Short day";
    }
    void schedulePrecedence() {
        QFETCH(QString, day);
        SchoolSetup s = school();
        s.weekdaySchedule.insert(4, uuid(3));
        s.shortDays.insert(Day("2026-09-16"), "");
        s.shortDays.insert(Day("2026-09-17"), "");
        s.shortDays.insert(Day("2026-09-18"), "");
        s.scheduleOverride.insert(Day("2026-09-17"), uuid(3));
        // uuid(15) belongs to no schedule. The 18th is also a short day and falls to the short
        // schedule, while the 21st has nothing else and falls to the regular one.
        s.scheduleOverride.insert(Day("2026-09-18"), uuid(15));
        s.scheduleOverride.insert(Day("2026-09-21"), uuid(15));
        s.scheduleOverride.insert(Day("2026-09-22"), uuid(2));
        const Engine engine(s);
        const DayInfo info = engine.info(Day(day));
        QVERIFY(info.schedule);
        QTEST(info.schedule->name, "schedule");
        // scheduleFor must agree with the schedule that info() reports for the same kind of day.
        QCOMPARE(engine.scheduleFor(Day(day), info.kind), *info.schedule);
    }

    void danglingSchedules() {
        SchoolSetup s = school();
        // Three ids are broken together, so both days must go through the whole chain to its last
        // step.
        s.weekdaySchedule.insert(4, uuid(15));
        s.shortID = uuid(14);
        s.shortDays.insert(Day("2026-09-10"), "");
        s.regularID = uuid(13);
        const Engine engine(s);
        // Regular falls back to the first schedule, short to regular.
        QCOMPARE(engine.info(Day("2026-09-09")).schedule->name, QStringLiteral("Regular"));
        QCOMPARE(engine.info(Day("2026-09-10")).schedule->name, QStringLiteral("Regular"));
        // Puts the regular schedule last. The result is now "Short day", which shows that the last
        // resort goes by position in the list and not by name.
        s.schedules.move(0, 2);
        QCOMPARE(Engine(s).info(Day("2026-09-10")).schedule->name, QStringLiteral("Short day"));
    }

    // The advisory schedule is stored with Period 2 first. Blocks must come out by start time,
    // while the schedule reported along with them is left as stored.
    void blocksInTimeOrder() {
        SchoolSetup s = school();
        s.weekdaySchedule.insert(4, uuid(3));
        const Engine engine(s);
        const DayInfo info = engine.info(Day("2026-09-09")); // Day B, advisory schedule
        QCOMPARE(describe(info.blocks),
                 (QStringList{"=|Period 1|8:20-9:46|English", "=|Advisory|9:46-9:47|-|not class",
                              "=|Period 2|9:47-10:30|-"}));
        // The schedule itself keeps the stored order.
        QCOMPARE(info.schedule->periods.first().name, QStringLiteral("Period 2"));
    }

    // Period 2 holds two classes and is halved, 86 minutes into 43 and 43. Period 3 is cut around
    // the chosen lunch, 12:09 to 12:39. That makes seven blocks out of four periods.
    void regularDay() {
        const Engine engine(school());
        const DayInfo info = engine.info(Day("2026-09-08")); // Day A
        QCOMPARE(info.rotationName, QStringLiteral("Day A"));
        QCOMPARE(describe(info.blocks),
                 (QStringList{"=|Period 1|8:20-9:46|Biology", "-x|Period 2 · X|9:53-10:36|Bio Mini",
                              "-y|Period 2 · Y|10:36-11:19|Speech", "-a|Period 3|11:26-12:09|Chemistry",
                              "-lunch|Second Lunch|12:09-12:39|-|not class",
                              "-b|Period 3|12:39-13:22|Chemistry", "=|Period 4|13:29-15:00|Art"}));
        const Block &x = info.blocks[1];
        // A cut piece gets its own id by a suffix on the period's id, written in upper case
        // without braces. Its period keeps the plain id, so pieces can be traced back to it.
        QCOMPARE(x.id, uuid(5).toString(QUuid::WithoutBraces).toUpper() + "-x");
        QCOMPARE(x.period.id, uuid(5));
        // A piece no longer carries the lunch waves of the whole period.
        QVERIFY(!x.period.lunches);
        QCOMPARE(x.title(), QStringLiteral("Bio Mini"));
        QCOMPARE(x.subtitle(), QStringLiteral("Period 2 · X"));
        // With no class name the period's name becomes the title, and the subtitle is left out so
        // that it does not appear twice.
        QCOMPARE(info.blocks[4].title(), QStringLiteral("Second Lunch"));
        QVERIFY(!info.blocks[4].subtitle());
        // A free block is titled by its period.
        const DayInfo dayC = engine.info(Day("2026-09-10"));
        QCOMPARE(dayC.blocks[2].title(), QStringLiteral("Period 3"));
        QVERIFY(!dayC.blocks[2].subtitle());
    }

    // A row describes one period called P, its class text on rotation day 0 and the lunch choice.
    // Expected blocks are written as id suffix ("=" for an uncut period), name, times and class,
    // with "-" for no class.
    void splits_data() {
        QTest::addColumn<QString>("className");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");
        QTest::addColumn<bool>("isClass");
        QTest::addColumn<bool>("withWaves");
        QTest::addColumn<int>("lunchPick"); // -100: none
        QTest::addColumn<QStringList>("blocks");
        const int p3s = hm(11, 26), p3e = hm(13, 22);
        QTest::newRow("minis 86 minutes")
            << "Bio Mini / Speech" << hm(9, 53) << hm(11, 19) << true << false << -100
            << QStringList{"-x|P · X|9:53-10:36|Bio Mini", "-y|P · Y|10:36-11:19|Speech"};
        // An odd length gives the extra minute to the first half: 9:53 plus 40 is 10:33, which
        // leaves 39.
        QTest::newRow("minis 79 minutes splits 40/39")
            << "Bio Mini / Speech" << hm(9, 53) << hm(11, 12) << true << false << -100
            << QStringList{"-x|P · X|9:53-10:33|Bio Mini", "-y|P · Y|10:33-11:12|Speech"};
        // Ten minutes is the shortest period that is halved. Times are minutes after midnight, so
        // 600 is 10:00.
        QTest::newRow("minis 10 minutes") << "A / B" << 600 << 610 << true << false << -100
                                          << QStringList{"-x|P · X|10:00-10:05|A", "-y|P · Y|10:05-10:10|B"};
        QTest::newRow("minis 9 minutes stay whole")
            << "A / B" << 600 << 609 << true << false << -100 << QStringList{"=|P|10:00-10:09|A / B"};
        // Only a slash with blanks around it separates two classes.
        QTest::newRow("slash without spaces") << "Bio/Speech" << 600 << 690 << true << false << -100
                                              << QStringList{"=|P|10:00-11:30|Bio/Speech"};
        // "Free" as one half means no class there, but standing alone, as in a later row, it is
        // kept as a name.
        QTest::newRow("Free first half")
            << "Free / Speech" << 600 << 690 << true << false << -100
            << QStringList{"-x|P · X|10:00-10:45|-", "-y|P · Y|10:45-11:30|Speech"};
        // The tab and the no-break space must be trimmed as well, or the second half would not be
        // recognised as "Free".
        QTest::newRow("halves trimmed of blanks")
            << "  Bio Mini\t / \u00a0Free " << 600 << 690 << true << false << -100
            << QStringList{"-x|P · X|10:00-10:45|Bio Mini", "-y|P · Y|10:45-11:30|-"};
        QTest::newRow("three classes, no lunch, stay whole")
            << "A / B / C" << 600 << 690 << true << false << -100 << QStringList{"=|P|10:00-11:30|A / B / C"};
        QTest::newRow("Free alone kept")
            << "Free" << 600 << 690 << true << false << -100 << QStringList{"=|P|10:00-11:30|Free"};
        QTest::newRow("lunch split, one class")
            << "Chemistry" << p3s << p3e << true << true << 1
            << QStringList{"-a|P|11:26-12:09|Chemistry", "-lunch|Second Lunch|12:09-12:39|-|not class",
                           "-b|P|12:39-13:22|Chemistry"};
        // The lunch itself separates the two classes, so the pieces are "-a" and "-b" and the
        // period is not halved at 12:24.
        QTest::newRow("lunch split, minis")
            << "Bio Mini / Speech" << p3s << p3e << true << true << 1
            << QStringList{"-a|P · X|11:26-12:09|Bio Mini", "-lunch|Second Lunch|12:09-12:39|-|not class",
                           "-b|P · Y|12:39-13:22|Speech"};
        // Two pieces cannot hold three classes, so both get the first name.
        QTest::newRow("lunch split, three classes keep the first")
            << "A / B / C" << p3s << p3e << true << true << 1
            << QStringList{"-a|P|11:26-12:09|A", "-lunch|Second Lunch|12:09-12:39|-|not class",
                           "-b|P|12:39-13:22|A"};
        QTest::newRow("lunch split, free block")
            << "" << p3s << p3e << true << true << 1
            << QStringList{"-a|P|11:26-12:09|-", "-lunch|Second Lunch|12:09-12:39|-|not class",
                           "-b|P|12:39-13:22|-"};
        // The wave begins with the period at 11:26, so the piece before it would be empty and is
        // left out.
        QTest::newRow("wave at the start: no -a")
            << "Chemistry" << p3s << p3e << true << true << 0
            << QStringList{"-lunch|First Lunch|11:26-11:56|-|not class", "-b|P|11:56-13:22|Chemistry"};
        QTest::newRow("wave at the end: no -b")
            << "Chemistry" << hm(11, 0) << hm(12, 39) << true << true << 1
            << QStringList{"-a|P|11:00-12:09|Chemistry", "-lunch|Second Lunch|12:09-12:39|-|not class"};
        // The wave's times are not clipped: "-a" runs to 12:09 although the period ends at 11:00,
        // and nothing remains after lunch for "-b".
        QTest::newRow("wave outside the period used as is")
            << "Chemistry" << 600 << 660 << true << true << 1
            << QStringList{"-a|P|10:00-12:09|Chemistry", "-lunch|Second Lunch|12:09-12:39|-|not class"};
        // There are two waves, 0 and 1, so choice 2 matches none and the period stays whole, as it
        // does for a negative choice.
        QTest::newRow("choice past the waves")
            << "Chemistry" << p3s << p3e << true << true << 2 << QStringList{"=|P|11:26-13:22|Chemistry"};
        QTest::newRow("negative choice")
            << "Chemistry" << p3s << p3e << true << true << -1 << QStringList{"=|P|11:26-13:22|Chemistry"};
        QTest::newRow("no choice") << "Chemistry" << p3s << p3e << true << true << -100
                                   << QStringList{"=|P|11:26-13:22|Chemistry"};
        // Neither the class text nor the lunch choice is used when the period is not a class.
        QTest::newRow("not a class: never split")
            << "Chemistry" << p3s << p3e << false << true << 1 << QStringList{"=|P|11:26-13:22|-|not class"};
        QTest::newRow("minis not a class")
            << "A / B" << 600 << 690 << false << false << -100 << QStringList{"=|P|10:00-11:30|-|not class"};
    }
    void splits() {
        QFETCH(QString, className);
        QFETCH(int, start);
        QFETCH(int, end);
        QFETCH(bool, isClass);
        QFETCH(bool, withWaves);
        QFETCH(int, lunchPick);
        SchoolSetup s = school();
        s.classes.insert("0|P", className);
        // -100 means that no entry is stored at all. -1 could not serve for this, because a stored
        // -1 is a case of its own.
        if (lunchPick != -100) s.lunchPick.insert("0|P", lunchPick);
        const Period p =
            period(15, "P", start, end, isClass, withWaves ? std::optional(waves()) : std::nullopt);
        const Engine engine(s);
        const QList<Block> blocks = engine.split(p, 0);
        QTEST(describe(blocks), "blocks");
        if (blocks.size() == 1) {
            QCOMPARE(blocks[0].period, p); // waves kept on an uncut period
        } else {
            for (const Block &b : blocks)
                QVERIFY(!b.period.lunches && b.period.id == p.id);
        }
        // Without a rotation day there are no class names and no cuts.
        QCOMPARE(engine.split(p, std::nullopt),
                 (QList<Block>{Block{.id = blocks[0].id.left(36), .period = p}}));
    }

    // A short day keeps its rotation day, so the classes are those of regularDay at other times.
    // Period 2 is still halved: 40 minutes into 20 and 20.
    void shortDayBlocks() {
        SchoolSetup s = school();
        s.shortDays.insert(Day("2026-09-08"), "");
        const DayInfo info = Engine(s).info(Day("2026-09-08"));
        QCOMPARE(describe(info.blocks),
                 (QStringList{"=|Period 1|8:20-9:00|Biology", "-x|Period 2 · X|9:05-9:25|Bio Mini",
                              "-y|Period 2 · Y|9:25-9:45|Speech"}));
        QCOMPARE(info.note, QStringLiteral("Short day"));
    }

    // A schedule without periods does not turn the day off; it stays a school day with nothing in
    // it.
    void emptySchedule() {
        SchoolSetup s = school();
        s.schedules[0].periods.clear();
        const DayInfo info = Engine(s).info(Day("2026-09-08"));
        QVERIFY(info.kind == DayKind::school);
        QVERIFY(info.schedule && info.blocks.isEmpty());
    }

    // The search starts on the day after the one given, so a school day never returns itself.
    void nextSchoolDay_data() {
        QTest::addColumn<QString>("after");
        QTest::addColumn<QString>("next"); // empty: none
        QTest::newRow("Friday before Labor Day") << "2026-09-04"
                                                 << "2026-09-08";
        QTest::newRow("Friday") << "2026-09-11"
                                << "2026-09-14";
        QTest::newRow("before the year") << "2026-07-01"
                                         << "2026-09-01";
        // 1 September 2026 is 457 days away, beyond the 400 that are searched.
        QTest::newRow("too far before the year") << "2025-06-01"
                                                 << "";
        QTest::newRow("last day") << "2027-06-15"
                                  << "";
        QTest::newRow("the day before the last") << "2027-06-14"
                                                 << "2027-06-15";
        QTest::newRow("special day skipped") << "2026-10-13"
                                             << "2026-10-15";
    }
    void nextSchoolDay() {
        QFETCH(QString, after);
        QFETCH(QString, next);
        SchoolSetup s = school();
        s.specialDays.insert(Day("2026-10-14"), "PSAT");
        const std::optional<Day> found = Engine(s).nextSchoolDay(Day(after));
        // A default Day has an empty key, so an empty text in the table stands for no result.
        QCOMPARE(found.value_or(Day()).key, next);
    }

    void nextSchoolDayLooks400DaysAhead() {
        // Every day off but the one 400 and the one 401 days after the start.
        SchoolSetup s = school();
        s.firstDay = Day("2026-01-01");
        s.lastDay = Day("2028-12-31");
        const Day from("2026-01-01");
        Day d = from.adding(1);
        // Closes days 1 to 399, which leaves day 400 as the first that can be found.
        for (int i = 1; i < 400; ++i, d = d.adding(1))
            s.daysOff.insert(d, "closed");
        // Day 400 is 5 February 2027, a Friday. On a weekend it would be off anyway and the next
        // check could not hold.
        QVERIFY(!from.adding(400).isWeekend());
        QCOMPARE(Engine(s).nextSchoolDay(from), from.adding(400));
        s.daysOff.insert(from.adding(400), "closed");
        // The year runs to the end of 2028, so only the limit on the search can make it give up
        // here.
        QCOMPARE(Engine(s).nextSchoolDay(from), std::nullopt);
    }

    // When the class is not found, the result is the next school day; it is empty only when no
    // school day is left.
    void nextMeeting_data() {
        QTest::addColumn<QString>("className");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QString>("meeting");
        QTest::newRow("Spanish on Day C") << "Spanish"
                                          << "2026-09-01"
                                          << "2026-09-03";
        QTest::newRow("over the weekend") << "Biology"
                                          << "2026-09-04"
                                          << "2026-09-08";
        // On Day A, Speech is the second half of Period 2. After the 8th, Day A comes round again
        // on the 14th.
        QTest::newRow("half of minis") << "Speech"
                                       << "2026-09-08"
                                       << "2026-09-14";
        // Names are compared with the blocks after cutting, so the joined text matches neither
        // half and 2 September is only the fallback.
        QTest::newRow("whole minis text never meets") << "Bio Mini / Speech"
                                                      << "2026-09-01"
                                                      << "2026-09-02";
        QTest::newRow("case matters") << "spanish"
                                      << "2026-09-01"
                                      << "2026-09-02";
        // An empty name does not match free blocks; it too gets the next school day.
        QTest::newRow("empty name") << ""
                                    << "2026-09-04"
                                    << "2026-09-08";
        QTest::newRow("never meets") << "Latin"
                                     << "2026-09-04"
                                     << "2026-09-08";
        QTest::newRow("year over") << "Spanish"
                                   << "2027-06-15"
                                   << "";
    }
    void nextMeeting() {
        QFETCH(QString, className);
        QFETCH(QString, after);
        QTEST(Engine(school()).nextMeeting(className, Day(after)).value_or(Day()).key, "meeting");
    }

    void nextMeetingLooks40SchoolDaysAhead_data() {
        QTest::addColumn<int>("meetsOn"); // the school day, counted from 1, that is pinned to Day C
        QTest::addColumn<bool>("found");
        QTest::newRow("40th school day") << 40 << true;
        QTest::newRow("41st school day") << 41 << false;
    }
    void nextMeetingLooks40SchoolDaysAhead() {
        // Pottery meets on Day C only; anchors pin every other school day to Day A.
        QFETCH(int, meetsOn);
        QFETCH(bool, found);
        SchoolSetup s = school();
        Day d("2026-09-02"), meeting;
        // Weekends and days off move the date on without being counted, so meetsOn counts school
        // days only.
        for (int schoolDay = 0; schoolDay < 50; d = d.adding(1)) {
            if (d.isWeekend() || s.daysOff.contains(d)) continue;
            ++schoolDay;
            // Without an anchor on each school day the rotation would reach Day C again within
            // four of them, and the limit would not be tested.
            s.anchors.insert(d, schoolDay == meetsOn ? 2 : 0);
            if (schoolDay == meetsOn) meeting = d;
        }
        const std::optional<Day> next = Engine(s).nextMeeting("Pottery", Day("2026-09-01"));
        // When the meeting lies on the 41st school day the fallback is the first one searched, 2
        // September.
        QCOMPARE(next, found ? meeting : Day("2026-09-02"));
    }

    void inYear() {
        SchoolSetup s = school();
        QCOMPARE(Engine(s).inYear(), (Engine::Year{Day("2026-09-01"), Day("2027-06-15")}));
        s.lastDay = Day("2026-08-01");
        const Engine backwards(s);
        // A last day before the first is raised to the first, which leaves a year of a single day
        // with rotation 0.
        QCOMPARE(backwards.inYear(), (Engine::Year{Day("2026-09-01"), Day("2026-09-01")}));
        QVERIFY(backwards.kind(Day("2026-09-01")) == DayKind::school);
        QVERIFY(backwards.kind(Day("2026-09-02")) == DayKind::off);
        QCOMPARE(backwards.info(Day("2026-09-01")).rotation, 0);
        // Every day it looks at is before the first day or after the last.
        QCOMPARE(backwards.nextSchoolDay(Day("2026-08-31")), std::nullopt);
        QCOMPARE(backwards.nextSchoolDay(Day("2026-07-01")), std::nullopt);
    }

    void malformedSetupsDoNotHang_data() {
        QTest::addColumn<int>("variant");
        // The count must match the cases in malformedSetupsDoNotHang; a variant without a case
        // would run on the plain fixture and prove nothing.
        for (int i = 0; i < 7; ++i)
            QTest::newRow(qPrintable(QString::number(i))) << i;
    }
    void malformedSetupsDoNotHang() {
        QFETCH(int, variant);
        SchoolSetup s = school();
        switch (variant) {
        case 0: // dangling ids everywhere
            s.regularID = uuid(15);
            s.shortID = uuid(14);
            s.weekdaySchedule = {{2, uuid(13)}, {9, uuid(12)}, {-1, uuid(1)}};
            s.scheduleOverride = {{Day("2026-09-08"), uuid(13)}, {Day("garbage"), uuid(1)}};
            s.placement = {{"0|Period 1", "7"}};
            s.periodLabels = {"1"};
            s.lunchPick = {{"0|Period 3", 99}, {"1|Period 3", -5}};
            break;
        case 1: // empty rotation
            s.rotation.clear();
            s.firstRotation = -7;
            s.anchors = {{Day("2026-09-08"), -3}};
            break;
        case 2: // last day before first day
            s.lastDay = Day("2025-01-01");
            break;
        case 3: // no schedules
            s.schedules.clear();
            break;
        // In text order letters come after digits, so every date asked below sorts before "first".
        case 4: // keys that are not dates
            s.firstDay = Day("first");
            s.lastDay = Day("last");
            break;
        // The rotation walk gives up after 800 days, long before 2026, so the length of the year
        // must not cost time.
        case 5: // a huge year
            s.firstDay = Day("1990-01-01");
            s.lastDay = Day("2090-01-01");
            break;
        // The smallest and largest int have to wrap into range without overflowing on the way.
        case 6: // anchors outside every range
            s.anchors = {{Day("2026-09-08"), std::numeric_limits<int>::min()},
                         {Day("2026-09-09"), std::numeric_limits<int>::max()}};
            break;
        }
        const Engine engine(s);
        Day d("2026-08-25");
        // 400 days from 25 August 2026 start before the fixture's first day and end after its
        // last, so both edges are crossed.
        for (int i = 0; i < 400; ++i, d = d.adding(1)) {
            const DayInfo info = engine.info(d);
            if (info.rotation) {
                QVERIFY(*info.rotation >= 0);
                // The limit is at least 1 because a setup without rotation names still reports
                // index 0.
                QVERIFY(*info.rotation < std::max(int(s.rotation.size()), 1));
            }
            for (qsizetype b = 1; b < info.blocks.size(); ++b)
                QVERIFY(!info.blocks[b].id.isEmpty());
        }
        // The results are dropped: what counts is that the calls return, even for a class that
        // never meets, a key without a date and an invalid time.
        engine.nextMeeting("Nothing", Day("2026-09-01"));
        engine.nextMeeting("Biology", Day("garbage"));
        engine.now(QDateTime(QDate(2026, 9, 8), QTime(10, 0)));
        engine.now(QDateTime());
    }

    // With no schedule left to fall back on, the engine supplies an empty one called "Regular".
    // The day has no blocks, so now() answers NoSchool even at 10:00 on a weekday in the year.
    void emptyScheduleListRegular() {
        SchoolSetup s = school();
        s.schedules.clear();
        const Engine engine(s);
        const DayInfo info = engine.info(Day("2026-09-08"));
        QCOMPARE(info.schedule->name, QStringLiteral("Regular"));
        QVERIFY(info.schedule->periods.isEmpty());
        QVERIFY(info.blocks.isEmpty());
        QVERIFY(engine.now(QDateTime(QDate(2026, 9, 8), QTime(10, 0))).is<Now::NoSchool>());
    }

    // The copy is made before either engine is asked, then both are. Asking one must not alter the
    // other, so b is also compared with an engine built afresh.
    void copiesShareNothingVisible() {
        const Engine a(school());
        const Engine b = a;
        QCOMPARE(a.info(Day("2026-09-08")), b.info(Day("2026-09-08")));
        QCOMPARE(b.info(Day("2026-09-09")), Engine(school()).info(Day("2026-09-09")));
    }
};

QTEST_GUILESS_MAIN(TstEngine)
#include "tst_engine.moc"
