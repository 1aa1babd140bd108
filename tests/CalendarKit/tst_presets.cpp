/*
 * Checks the built-in school set-up in two ways: first as plain data (bell times, lunch waves,
 * calendar, period numbers, lunch rules), then through Engine, which turns it into single days
 * with a kind, a rotation day, a schedule and blocks. Tests build their own set-up, so none
 * depends on another having run. Times are minutes after midnight and weekdays count from Sunday
 * as 1. Ids are made anew for every build, so tests find schedules by name or position, and
 * compare two builds only after blanking the ids.
 */
#include "CalendarKit/Engine/Engine.h"
#include "CalendarKit/Engine/Presets.h"

#include <QTest>

using namespace CalendarKit;

namespace {

// Returns a pointer into s, so the set-up must outlive it and its schedule list must not change
// meanwhile. The first match wins, and an unknown name gives null.
const BellSchedule *scheduleNamed(const SchoolSetup &s, const QString &name) {
    for (const BellSchedule &b : s.schedules)
        if (b.name == name) return &b;
    return nullptr;
}

// The pointer leads into b and thus into the set-up that holds it; null means that the schedule
// has no such period, as with "Advisory" in the Regular schedule.
const Period *periodNamed(const BellSchedule &b, const QString &name) {
    for (const Period &p : b.periods)
        if (p.name == name) return &p;
    return nullptr;
}

// The set-up with every id zeroed, so two builds can be compared by content.
SchoolSetup withoutIds(SchoolSetup s) {
    // Maps each schedule's old id to the null id, so that the references to schedules further down
    // can be blanked the same way. Period and wave ids are blanked on the spot without being
    // recorded.
    QHash<QUuid, QUuid> renamed;
    for (BellSchedule &b : s.schedules) {
        renamed.insert(b.id, QUuid());
        b.id = QUuid();
        for (Period &p : b.periods) {
            p.id = QUuid();
            if (p.lunches)
                for (LunchWave &w : *p.lunches)
                    w.id = QUuid();
        }
    }
    // The second argument is the fallback: a reference to an id that no schedule has stays as it
    // is, and so still shows up as a difference between two builds. References that do match all
    // become the same null id, so which schedule they meant is lost here; school() and days()
    // check that.
    s.regularID = renamed.value(s.regularID, s.regularID);
    s.shortID = renamed.value(s.shortID, s.shortID);
    for (QUuid &id : s.weekdaySchedule)
        id = renamed.value(id, id);
    for (QUuid &id : s.scheduleOverride)
        id = renamed.value(id, id);
    return s;
}

// Collects the ids of schedules, periods and waves in one list. Duplicates are kept on purpose:
// freshIds() finds them by comparing the length of the list with the size of a set made from it.
QList<QUuid> allIds(const SchoolSetup &s) {
    QList<QUuid> ids;
    for (const BellSchedule &b : s.schedules) {
        ids << b.id;
        for (const Period &p : b.periods) {
            ids << p.id;
            if (p.lunches)
                for (const LunchWave &w : *p.lunches)
                    ids << w.id;
        }
    }
    return ids;
}

} // namespace

class TstPresets : public QObject {
    Q_OBJECT
private slots:
    // Bell times are written without morning or afternoon. Hours from 7 to 12 are taken as they
    // stand and smaller ones get twelve hours added, so "8:20" is 8 * 60 + 20 = 500 while "1:22"
    // is 13 * 60 + 22 = 802.
    void time_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("minutes");
        QTest::newRow("8:20") << "8:20" << 500;
        QTest::newRow("12:09") << "12:09" << 729;
        QTest::newRow("1:22") << "1:22" << 802;
        QTest::newRow("2:55") << "2:55" << 895;
        QTest::newRow("7:00") << "7:00" << 420;
        // Together with the row above, this pins the border: 7:00 is still morning, but one minute
        // less is read as evening, 18 * 60 + 59 = 1139.
        QTest::newRow("6:59") << "6:59" << 1139;
        // Hour 0 is below the border too, so it becomes half past noon, 12 * 60 + 30 = 750, and
        // not 30.
        QTest::newRow("0:30") << "0:30" << 750;
        // An hour without a colon counts as the full hour.
        QTest::newRow("12") << "12" << 720;
    }
    void time() {
        QFETCH(QString, text);
        QFETCH(int, minutes);
        QCOMPARE(Presets::t(text), minutes);
    }

    void school() {
        const SchoolSetup s = Presets::tarrowbyHigh();
        QCOMPARE(s.schoolName, "Tarrowby High School");
        QCOMPARE(s.firstDay, Day(QStringLiteral("2026-08-25")));
        QCOMPARE(s.lastDay, Day(QStringLiteral("2027-06-11")));
        // Weekdays count from Sunday as 1, so 3 is a Tuesday and 6 a Friday. The 5 used as a key
        // for weekdaySchedule below is therefore Thursday.
        QCOMPARE(s.firstDay.weekday(), 3);
        QCOMPARE(s.lastDay.weekday(), 6);
        QCOMPARE(s.rotation, QStringList({"Day A", "Day B", "Day C", "Day D"}));
        QCOMPARE(s.firstRotation, 0);
        QStringList names;
        for (const BellSchedule &b : s.schedules)
            names << b.name;
        QCOMPARE(names, QStringList({"Regular", "Advisory", "Shortened day", "1-hour delay", "2-hour delay",
                                     "3-hour delay"}));
        // Ids differ from build to build, so the references are checked against the schedules'
        // positions, which the list of names above has just pinned.
        QCOMPARE(s.regularID, s.schedules[0].id);
        QCOMPARE(s.shortID, s.schedules[2].id);
        // Thursday is the one weekday with a rule of its own. The others fall back to the regular
        // schedule, as the Monday and Friday rows of calendar_data() show.
        QCOMPARE(s.weekdaySchedule.size(), 1);
        QCOMPARE(s.weekdaySchedule.value(5), s.schedules[1].id);
        QCOMPARE(s.daysOff.size(), 28);
        QCOMPARE(s.shortDays.size(), 11);
        QCOMPARE(s.specialDays.size(), 2);
        QCOMPARE(s.scheduleOverride.size(), 6);
        // The preset describes the school and leaves these parts empty; periodFiveClass() has to
        // put in a class of its own before the engine can show one.
        QVERIFY(s.classes.isEmpty());
        QVERIFY(s.anchors.isEmpty());
        QVERIFY(s.lunchPick.isEmpty());
        QVERIFY(s.myClasses.isEmpty());
        // The last day of the year is also a short day.
        QCOMPARE(s.shortDays.value(s.lastDay), "Last day of school");
    }

    // Every period against the minute values of the school's published bell times.
    void periods_data() {
        QTest::addColumn<QString>("schedule");
        QTest::addColumn<QStringList>("names");
        // Times is a flat list of start and end in turn, so period i has its start at 2 * i and
        // its end at 2 * i + 1. In the Regular row the Third Block is period 2, which gives
        // times[4] = 686 and times[5] = 802.
        QTest::addColumn<QList<int>>("times");
        // Names the one period that has lunch waves. An empty string stands for a schedule without
        // waves, since it equals none of the period names.
        QTest::addColumn<QString>("withWaves");
        const QStringList blocks{"First Block", "Second Block", "Third Block", "Fourth Block"};
        // From 8:20 to 2:55 in the afternoon. In this row and the ones below, seven minutes lie
        // between one period and the next, for instance 586 to 593, which is a quick way to spot a
        // mistyped number.
        QTest::newRow("Regular") << "Regular" << blocks << QList<int>{500, 586, 593, 679, 686, 802, 809, 895}
                                 << "Third Block";
        // The extra period pushes the Third Block to index 3, so its times are 704 and 809. This
        // is why the waves are tied to a name and not to a position.
        QTest::newRow("Advisory") << "Advisory"
                                  << QStringList{"First Block", "Second Block", "Advisory", "Third Block",
                                                 "Fourth Block"}
                                  << QList<int>{500, 579, 586, 665, 672, 697, 704, 809, 816, 895}
                                  << "Third Block";
        // The day ends at 755, which is 12:35, and no period has lunch waves.
        QTest::newRow("Shortened day")
            << "Shortened day" << blocks << QList<int>{500, 559, 566, 624, 631, 689, 696, 755} << "";
        // The delayed schedules start 60, 120 and 180 minutes after 500 and still end at 895, so
        // the blocks shrink instead of moving.
        QTest::newRow("1-hour delay") << "1-hour delay" << blocks
                                      << QList<int>{560, 629, 636, 705, 712, 819, 826, 895} << "Third Block";
        QTest::newRow("2-hour delay") << "2-hour delay" << blocks
                                      << QList<int>{620, 670, 677, 727, 734, 838, 845, 895} << "Third Block";
        // Despite running to the normal end of the day, this schedule has no lunch waves.
        QTest::newRow("3-hour delay")
            << "3-hour delay" << blocks << QList<int>{680, 729, 736, 784, 791, 839, 846, 895} << "";
    }
    void periods() {
        QFETCH(QString, schedule);
        QFETCH(QStringList, names);
        QFETCH(QList<int>, times);
        QFETCH(QString, withWaves);
        const SchoolSetup s = Presets::tarrowbyHigh();
        const BellSchedule *b = scheduleNamed(s, schedule);
        QVERIFY(b);
        // Has to come before the loop: a failed QCOMPARE leaves the function, so a schedule with
        // too few periods can't be indexed past its end.
        QCOMPARE(b->periods.size(), names.size());
        for (qsizetype i = 0; i < names.size(); ++i) {
            const Period &p = b->periods[i];
            QCOMPARE(p.name, names[i]);
            QCOMPARE(p.start, times[2 * i]);
            QCOMPARE(p.end, times[2 * i + 1]);
            // Advisory takes up time in the schedule but is not a class; every other name in the
            // table is one.
            QCOMPARE(p.isClass, p.name != "Advisory");
            // Periods without waves have no list at all, not an empty one.
            if (p.name == withWaves) {
                QVERIFY(p.lunches);
                QCOMPARE(p.lunches->size(), 5);
            } else {
                QVERIFY2(!p.lunches, qPrintable(p.name));
            }
        }
    }

    // Only the four schedules with waves have a row, each with five start and end pairs of 30
    // minutes. Waves may overlap (729 begins before 744 ends) and may reach past the block: in the
    // Regular row the first starts at 684 and the last ends at 804, while the Third Block runs
    // from 686 to 802. Don't expect them to fit edge to edge.
    void waves_data() {
        QTest::addColumn<QString>("schedule");
        QTest::addColumn<QList<int>>("times");
        QTest::newRow("Regular") << "Regular" << QList<int>{684, 714, 714, 744, 729, 759, 744, 774, 774, 804};
        QTest::newRow("Advisory") << "Advisory"
                                  << QList<int>{704, 734, 729, 759, 746, 776, 754, 784, 779, 809};
        QTest::newRow("1-hour delay")
            << "1-hour delay" << QList<int>{705, 735, 733, 763, 748, 778, 761, 791, 789, 819};
        QTest::newRow("2-hour delay")
            << "2-hour delay" << QList<int>{730, 760, 756, 786, 769, 799, 782, 812, 808, 838};
    }
    void waves() {
        QFETCH(QString, schedule);
        QFETCH(QList<int>, times);
        const SchoolSetup s = Presets::tarrowbyHigh();
        const Period *third = periodNamed(*scheduleNamed(s, schedule), "Third Block");
        // Checks both the period and its list before the loop reads from them.
        QVERIFY(third && third->lunches);
        const QStringList names{"First Lunch", "Second Lunch", "Third Lunch", "Fourth Lunch", "Fifth Lunch"};
        for (qsizetype i = 0; i < 5; ++i) {
            const LunchWave &w = third->lunches->at(i);
            QCOMPARE(w.name, names[i]);
            QCOMPARE(w.start, times[2 * i]);
            QCOMPARE(w.end, times[2 * i + 1]);
        }
    }

    void days() {
        const SchoolSetup s = Presets::tarrowbyHigh();
        // The positions are the ones pinned in school(): 0 is Regular and 1 is Advisory. The ids
        // have to come from this very build, as another one would have different ids.
        const QUuid regular = s.schedules[0].id, advisory = s.schedules[1].id;
        const QMap<Day, QUuid> overrides{
            {Day(QStringLiteral("2026-08-25")), advisory}, {Day(QStringLiteral("2026-08-26")), advisory},
            {Day(QStringLiteral("2026-10-22")), regular},  {Day(QStringLiteral("2026-11-12")), regular},
            {Day(QStringLiteral("2027-04-08")), regular},  {Day(QStringLiteral("2027-05-20")), regular}};
        // Comparing the whole map also catches an override too many. The two Advisory entries are
        // the first two days of the year, a Tuesday and a Wednesday, where the weekday rule alone
        // would give Regular.
        QCOMPARE(s.scheduleOverride, overrides);
        // The Regular overrides all fall on Thursdays, where the weekday rule would pick Advisory.
        for (auto it = overrides.cbegin(); it != overrides.cend(); ++it)
            if (it.value() == regular) QCOMPARE(it.key().weekday(), 5);

        // A day that is not in the map gives an empty string, which matches none of the reasons,
        // so a missing day fails here as well.
        auto off = [&](const char *day) { return s.daysOff.value(Day(QString::fromLatin1(day))); };
        QCOMPARE(off("2026-09-07"), "Labor Day");
        QCOMPARE(off("2026-09-21"), "Yom Kippur");
        QCOMPARE(off("2026-10-13"), "No school for students (PD day)");
        QCOMPARE(off("2027-01-18"), "Martin Luther King Jr. Day");
        QCOMPARE(off("2027-03-26"), "District holiday");
        QCOMPARE(off("2027-05-31"), "Memorial Day");
        // Counts days per reason to check the breaks without listing their days. The six counts
        // below add up to 24; with the four holidays that are checked by day above and stand
        // alone, that makes the 28 of school().
        QMap<QString, int> byReason;
        for (const QString &r : s.daysOff)
            ++byReason[r];
        QCOMPARE(byReason.value("Thanksgiving recess"), 3);
        QCOMPARE(byReason.value("Holiday break"), 7);
        QCOMPARE(byReason.value("February break"), 5);
        QCOMPARE(byReason.value("Spring break"), 5);
        QCOMPARE(byReason.value("District holiday"), 2);
        QCOMPARE(byReason.value("No school for students (PD day)"), 2);
        // No day off falls on a weekend or outside the year, and none is also a short or special day.
        for (auto it = s.daysOff.cbegin(); it != s.daysOff.cend(); ++it) {
            QVERIFY2(!it.key().isWeekend(), qPrintable(it.key().key));
            QVERIFY(it.key() >= s.firstDay && it.key() <= s.lastDay);
            // A day has one kind in the engine, so a day in two lists would be hidden by one of
            // them, and the sum in schoolDays() would no longer come out.
            QVERIFY(!s.shortDays.contains(it.key()) && !s.specialDays.contains(it.key()));
        }
        for (auto it = s.shortDays.cbegin(); it != s.shortDays.cend(); ++it)
            QVERIFY2(!it.key().isWeekend(), qPrintable(it.key().key));

        QCOMPARE(s.shortDays.value(Day(QStringLiteral("2026-12-23"))), "Shortened day before holiday break");
        QCOMPARE(s.shortDays.value(Day(QStringLiteral("2027-01-19"))), "Half day: semester change");
        QCOMPARE(s.shortDays.value(Day(QStringLiteral("2027-03-10"))), "Early release");
        // The text holds a long dash and a middle dot, so the bytes are decoded as UTF-8
        // explicitly.
        QCOMPARE(s.specialDays.value(Day(QStringLiteral("2026-10-21"))),
                 QString::fromUtf8(
                     "PSAT/MAP testing (grades 9–11) and grade 12 postsecondary day · early release"));
        QCOMPARE(s.specialDays.value(Day(QStringLiteral("2027-04-07"))), "SAT School Day · early release");
    }

    void numberedPeriods() {
        const SchoolSetup s = Presets::tarrowbyHigh();
        QCOMPARE(s.periodLabels, QStringList({"1", "2", "3", "4", "5", "6", "7", "8"}));
        // A key is the rotation day's index and the block's name, joined by a bar; the value is
        // the period label. Four rotation days times four blocks make 16 entries, or two for each
        // of the eight labels.
        QCOMPARE(s.placement.size(), 16);
        QCOMPARE(s.placement.value("0|First Block"), "1");
        QCOMPARE(s.placement.value("1|Fourth Block"), "8");
        QCOMPARE(s.placement.value("2|Second Block"), "1");
        QCOMPARE(s.placement.value("3|Third Block"), "8");
        // Each label meets exactly twice over the four rotation days.
        QMap<QString, int> count;
        // Counting matters because the size alone would still be 16 if one label stood in three
        // places and another in one.
        for (const QString &label : s.placement)
            ++count[label];
        for (const QString &label : s.periodLabels)
            QCOMPARE(count.value(label), 2);
        QVERIFY(s.usesPeriodNumbers());
        // Label 5 meets in the Third Block on Day A (index 0) and in the Fourth Block on Day C
        // (index 2). The list is compared in order, so meetings() has to go by rotation day.
        // periodFiveClass() builds on these two places.
        const QList<SchoolSetup::Meeting> five{{0, "Third Block"}, {2, "Fourth Block"}};
        QCOMPARE(s.meetings("5"), five);

        QCOMPARE(s.lunchNote,
                 QString::fromUtf8("Suggested from Tarrowby High School’s Semester 1 lunch wave "
                                   "assignments. Check with your teacher, and change it if yours "
                                   "is different."));
        QCOMPARE(s.lunchRules.size(), 6);
        // These are indexes into the five waves and start from 0, so the 3 of the second rule is
        // the Fourth Lunch. Rules 0 and 5 share wave 2.
        const QList<int> waves{2, 3, 0, 1, 4, 2};
        // The first rule has no words because it applies to students with minis, whatever the
        // class is called.
        const QList<qsizetype> wordCounts{0, 25, 43, 18, 25, 5};
        for (qsizetype i = 0; i < 6; ++i) {
            QCOMPARE(s.lunchRules[i].wave, waves[i]);
            QCOMPARE(s.lunchRules[i].words.size(), wordCounts[i]);
            QCOMPARE(s.lunchRules[i].forMinis, i == 0);
            // The words are stored in lower case, while class names are not: "AP US History" in
            // suggestions_data() goes with the word "ap us history". A word added with a capital
            // fails here.
            for (const QString &w : s.lunchRules[i].words)
                QCOMPARE(w, w.toLower());
        }
        // The labels and the first and last words pin the order of the rules and of their words,
        // which the counts above can't see. The order has to hold still because suggestions_data()
        // refers to rules by index.
        QCOMPARE(s.lunchRules[0].label, "Students coming from minis");
        QCOMPARE(s.lunchRules[5].label,
                 "Support Services, Executive Functioning, Literacy Seminar, Accel Reading");
        QCOMPARE(s.lunchRules[1].words.first(), "ap us history");
        QCOMPARE(s.lunchRules[2].words.last(), "fcs");
        QCOMPARE(s.lunchRules[4].words.last(), "trig");
    }

    void suggestions_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("minis");
        // Index into lunchRules, with -1 for a name that should get no suggestion. The wave next
        // to it repeats that rule's entry from numberedPeriods().
        QTest::addColumn<int>("rule");
        QTest::addColumn<int>("wave");
        // World History, further down, goes to rule 3, so the more specific name has to win over
        // plain history.
        QTest::newRow("AP US History before history") << "AP US History" << false << 1 << 3;
        QTest::newRow("Accel Reading") << "Accel Reading" << false << 5 << 2;
        // The same name as in the first row, but minis outrank it: rule 0 instead of rule 1, and
        // wave 2 instead of 3.
        QTest::newRow("minis") << "AP US History" << true << 0 << 2;
        QTest::newRow("Honors Chem") << "Honors Chem" << false << 2 << 0;
        QTest::newRow("World History") << "World History" << false << 3 << 1;
        QTest::newRow("Precalculus") << "Precalculus" << false << 4 << 4;
        // The grade decides here: English 10 belongs to rule 1 and English 9, in the next row, to
        // rule 3. Matching on "english" alone would send both to the same lunch.
        QTest::newRow("English 10") << "English 10" << false << 1 << 3;
        QTest::newRow("English 9") << "English 9" << false << 3 << 1;
        QTest::newRow("no department") << "Homeroom" << false << -1 << -1;
    }
    void suggestions() {
        QFETCH(QString, name);
        QFETCH(bool, minis);
        QFETCH(int, rule);
        QFETCH(int, wave);
        const SchoolSetup s = Presets::tarrowbyHigh();
        const auto got = s.suggestedLunch(MyClass{.name = name, .minis = minis});
        if (rule < 0) {
            QVERIFY(!got);
            return;
        }
        QVERIFY(got);
        // The wave alone would not tell which rule matched, since rules 0 and 5 both give wave 2;
        // the label does.
        QCOMPARE(got->label, s.lunchRules[rule].label);
        QCOMPARE(got->wave, wave);
    }

    void freshIds() {
        const SchoolSetup a = Presets::tarrowbyHigh(), b = Presets::tarrowbyHigh();
        // Two builds differ, yet are equal once the ids are blanked, so the ids are the whole
        // difference between them.
        QVERIFY(a != b);
        QCOMPARE(withoutIds(a), withoutIds(b));
        const QList<QUuid> ids = allIds(a) + allIds(b);
        // One build has 6 schedules, 4 + 5 + 4 + 4 + 4 + 4 = 25 periods and 4 * 5 = 20 waves,
        // which is 51 ids, and both together have 102. Adding a period or a wave to the preset
        // changes this sum.
        QCOMPARE(ids.size(), 2 * (6 + 25 + 20));
        // A set drops duplicates, so equal sizes mean that no id occurs twice, neither within one
        // build nor across the two.
        QCOMPARE(QSet<QUuid>(ids.cbegin(), ids.cend()).size(), ids.size());
    }

    // The preset as the engine sees it.
    void calendar_data() {
        QTest::addColumn<QString>("day");
        QTest::addColumn<QString>("kind");
        // Empty means that the rotation day is not compared. For days without school the test
        // still checks that there is none.
        QTest::addColumn<QString>("rotation");
        QTest::addColumn<QString>("schedule");
        QTest::addColumn<QString>("note");
        QTest::newRow("first day, override") << "2026-08-25"
                                             << "school"
                                             << "Day A"
                                             << "Advisory"
                                             << "";
        // A Wednesday, so without the override it would be Regular. The override changes the bell
        // times but not the rotation, which simply moves on from Day A to Day B.
        QTest::newRow("second day, override") << "2026-08-26"
                                              << "school"
                                              << "Day B"
                                              << "Advisory"
                                              << "";
        QTest::newRow("first Friday") << "2026-08-28"
                                      << "school"
                                      << "Day D"
                                      << "Regular"
                                      << "";
        // The weekend takes no step in the rotation: Friday was Day D, so Monday is Day A again.
        QTest::newRow("rotation wraps") << "2026-08-31"
                                        << "school"
                                        << "Day A"
                                        << "Regular"
                                        << "";
        QTest::newRow("Thursday rule") << "2026-09-03"
                                       << "school"
                                       << "Day D"
                                       << "Advisory"
                                       << "";
        QTest::newRow("Labor Day") << "2026-09-07"
                                   << "off"
                                   << ""
                                   << ""
                                   << "Labor Day";
        // A day off takes no step either. The Friday before was Day A and the Monday is off, so
        // Tuesday is Day B.
        QTest::newRow("after Labor Day") << "2026-09-08"
                                         << "school"
                                         << "Day B"
                                         << "Regular"
                                         << "";
        // Short days keep their place in the rotation and get the schedule that shortID names.
        QTest::newRow("early release") << "2026-09-09"
                                       << "short"
                                       << "Day C"
                                       << "Shortened day"
                                       << "Early release";
        // A special day has a note but no schedule and no rotation day.
        QTest::newRow("special day")
            << "2026-10-21"
            << "special"
            << ""
            << ""
            << "PSAT/MAP testing (grades 9–11) and grade 12 postsecondary day · early release";
        // A Thursday that would be Advisory by the weekday rule; the override puts it back to
        // Regular. Its rotation day is left unchecked.
        QTest::newRow("Thursday override") << "2026-10-22"
                                           << "school"
                                           << ""
                                           << "Regular"
                                           << "";
        QTest::newRow("holiday") << "2027-01-18"
                                 << "off"
                                 << ""
                                 << ""
                                 << "Martin Luther King Jr. Day";
        // The year's 179th day with a rotation, and (179 - 1) % 4 = 2 is Day C. schoolDays()
        // reaches the same result by counting.
        QTest::newRow("last day") << "2027-06-11"
                                  << "short"
                                  << "Day C"
                                  << "Shortened day"
                                  << "Last day of school";
        // Weekends and days outside the year are off too, but have no note, unlike the days off
        // that the school lists.
        QTest::newRow("weekend") << "2026-09-05"
                                 << "off"
                                 << ""
                                 << ""
                                 << "";
        QTest::newRow("after the year") << "2027-06-14"
                                        << "off"
                                        << ""
                                        << ""
                                        << "";
    }
    void calendar() {
        QFETCH(QString, day);
        QFETCH(QString, kind);
        QFETCH(QString, rotation);
        QFETCH(QString, schedule);
        QFETCH(QString, note);
        const Engine engine(Presets::tarrowbyHigh());
        const DayInfo info = engine.info(Day(day));
        QCOMPARE(toString(info.kind), kind);
        // The fallback "none" turns a missing rotation into a readable failure, where reading the
        // empty optional would be undefined.
        if (!rotation.isEmpty()) QCOMPARE(info.rotationName.value_or("none"), rotation);
        if (!info.isSchool()) QVERIFY(!info.rotation);
        // No schedule compares as an empty string, which is what the rows for days off and special
        // days hold.
        QCOMPARE(info.schedule ? info.schedule->name : QString(), schedule);
        QCOMPARE(info.note.value_or(QString()), note);
    }

    // Every weekday of the year but the 28 days off and 2 special days: 168 full and 11 short.
    void schoolDays() {
        const Engine engine(Presets::tarrowbyHigh());
        int school = 0, shortDays = 0, lastRotation = -1;
        // Both ends count: the last day of the year is itself a school day, so a loop that stopped
        // before it would come out one short.
        for (Day d = engine.inYear().first; d <= engine.inYear().last; d = d.adding(1)) {
            const DayInfo info = engine.info(d);
            if (info.kind == DayKind::school) ++school;
            if (info.kind == DayKind::shortDay) ++shortDays;
            if (info.isSchool()) {
                // Both full and short days need a rotation and at least one block. The rotation is
                // read on the next line, so this check has to come first.
                QVERIFY2(info.rotation && !info.blocks.isEmpty(), qPrintable(d.key));
                lastRotation = *info.rotation;
            }
        }
        // The year has 209 weekdays, and 209 - 28 - 2 = 179 = 168 + 11. Adding a day off or a
        // short day to the preset changes these numbers.
        QCOMPARE(school, 168);
        QCOMPARE(shortDays, 11);
        QCOMPARE(school + shortDays, 179);
        // Day 1 has index 0, so day 179 has 178 % 4 = 2. This fails if some day off took a step in
        // the rotation or some school day took none.
        QCOMPARE(lastRotation, (179 - 1) % 4);
    }

    // A student's period-5 class lands in the right blocks, with the suggested lunch cut out.
    void periodFiveClass() {
        SchoolSetup s = Presets::tarrowbyHigh();
        // The key is the period label, not the block: the placement turns "5" into the Third Block
        // on Day A and the Fourth Block on Day C. No lunch is picked, so the engine has to use the
        // suggestion, rule 1 with wave 3.
        s.myClasses.insert("5", MyClass{.name = "AP US History"});
        const Engine engine(s);
        const DayInfo dayA = engine.info(Day(QStringLiteral("2026-08-31"))); // Day A, Regular
        // Each entry is a title with its start and end. The lunch splits the class in two, 686 to
        // 744 and 774 to 802, so four periods give six blocks. Blocks without a class keep the
        // name of their period.
        QStringList titles;
        for (const Block &b : dayA.blocks)
            titles << QStringLiteral("%1 %2-%3").arg(b.title()).arg(b.period.start).arg(b.period.end);
        // Fourth Lunch (12:24–12:54) inside the Third Block (11:26–1:22).
        QCOMPARE(titles,
                 QStringList({"First Block 500-586", "Second Block 593-679", "AP US History 686-744",
                              "Fourth Lunch 744-774", "AP US History 774-802", "Fourth Block 809-895"}));
        const DayInfo dayC = engine.info(Day(QStringLiteral("2026-09-02"))); // Day C
        QCOMPARE(dayC.rotationName, "Day C");
        // On Day C the class is in the Fourth Block, which has no waves, so it stays whole and
        // comes last.
        QCOMPARE(dayC.blocks.last().title(), "AP US History");
        // The class also meets on the Monday that is passed in, but the answer is Wednesday: the
        // search starts after the given day.
        QCOMPARE(engine.nextMeeting("AP US History", Day(QStringLiteral("2026-08-31"))),
                 Day(QStringLiteral("2026-09-02")));
    }

    // Adding the numbered periods to a set-up that has its own data replaces the placement, the
    // lunch rules and the lunch note as a whole and leaves the rest alone.
    void addPeriodsToOtherSetup() {
        SchoolSetup s = SchoolSetup::starter(Day(QStringLiteral("2026-08-20")));
        // Index 4 would be a fifth rotation day, which the preset doesn't have. Merging would
        // leave this entry behind and give 17, so its absence shows that the old placement is
        // dropped. The next line uses a key the preset does have, to check that its value is
        // overwritten.
        s.placement.insert("4|First Block", "9");
        s.placement.insert("0|First Block", "x");
        s.myClasses.insert("3", MyClass{.name = "Chemistry"});
        s.lunchRules = {LunchRule{.label = "Old", .wave = 0, .words = {"old"}}};
        s.lunchNote = "old note";
        // The call changes s in place, so a copy is needed to compare with afterwards.
        const SchoolSetup before = s;
        Presets::addTarrowbyPeriods(s);
        QCOMPARE(s.placement.size(), 16);
        QVERIFY(!s.placement.contains("4|First Block"));
        QCOMPARE(s.placement.value("0|First Block"), "1");
        QCOMPARE(s.lunchRules.size(), 6);
        // Equality with a separate build shows that nothing of the old rule is left and that the
        // order of the rules is kept.
        QCOMPARE(s.lunchRules, Presets::tarrowbyHigh().lunchRules);
        QVERIFY(s.lunchNote && s.lunchNote->startsWith("Suggested from Tarrowby"));
        // Everything else stays.
        QCOMPARE(s.myClasses, before.myClasses);
        QCOMPARE(s.schedules, before.schedules);
        QCOMPARE(s.rotation, before.rotation);
        QCOMPARE(s.classes, before.classes);
        QCOMPARE(s.schoolName, before.schoolName);
    }
};

// Runs without a GUI application, so these tests need no display; a test that uses widgets would
// need a different main.
QTEST_GUILESS_MAIN(TstPresets)
#include "tst_presets.moc"
