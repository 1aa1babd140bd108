// Runs under a time zone whose daylight-saving changes fall on Wednesdays (see calcore.cmake),
// so that school days cross them.
#include "CalendarKit/Engine/Engine.h"
#include "CalendarKit/Engine/Format.h"
#include "SchoolFixture.h"

#include <QLocale>
#include <QTest>

using namespace CalendarKit;
using namespace SchoolFixture;

namespace {

// Flattens a Now into one line of text, so a data row can state the whole expected result and a
// mismatch prints readably. Each state is tried in turn with as<>(), and NoSetup is what remains
// when none match. Seconds are printed raw, not through Format, so rounding there cannot hide an
// error in the engine.
QString describe(const Now &now) {
    // A missing next school day prints as "none", which keeps an absent day distinct from a wrong
    // one.
    const auto day = [](const std::optional<Day> &d) { return d ? d->key : QStringLiteral("none"); };
    if (auto n = now.as<Now::NoSchool>()) return "noSchool next=" + day(n->next);
    if (auto n = now.as<Now::Before>())
        return QStringLiteral("before %1 %2").arg(n->first.title()).arg(n->secondsLeft);
    // Both titles go into a single arg() call, so a "%3" inside a title would not be taken for a
    // placeholder. Progress is cut to four decimals: one second before the end of an 86-minute
    // block it is 5159/5160 = 0.99981, printed as 0.9998 and not as 1.
    if (auto n = now.as<Now::During>())
        return QStringLiteral("during %1 next=%2 %3 %4")
            .arg(n->block.title(), n->next ? n->next->title() : QStringLiteral("none"))
            .arg(n->secondsLeft)
            .arg(n->progress, 0, 'f', 4);
    if (auto n = now.as<Now::Between>())
        return QStringLiteral("between %1 %2").arg(n->next.title()).arg(n->secondsLeft);
    if (auto n = now.as<Now::After>()) return "after next=" + day(n->nextSchool);
    // Reached only when no other state matched. A new kind of Now would also end up here until it
    // gets its own branch.
    return QStringLiteral("noSetup");
}

// Builds a wall-clock time in the process's local zone. The zone the test runs under therefore
// decides which instant this is, and the two dates with a clock change depend on it.
QDateTime at(const QString &day, const QString &time) {
    return QDateTime(QDate::fromString(day, Qt::ISODate), QTime::fromString(time, "HH:mm:ss"));
}

} // namespace

// Checks the engine's answer to "what is happening now" and the texts made from it. The now tests
// build an Engine from the fixture school, or from an altered copy of it, and ask about fixed
// instants; the Format tests pass plain numbers and days. No test reads the real clock, so results
// depend only on the zone and the locale, both settled in initTestCase.
class TstNowFormat : public QObject {
    Q_OBJECT
private slots:
    // A failure here stops Qt Test from running the other tests, so a wrong zone is reported once,
    // at its cause, and the clock-change rows cannot pass without crossing a change.
    void initTestCase() {
        // The due labels contain weekday and month names, so the locale is fixed instead of taken
        // from the machine.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        // Both changes of the zone fall on school days.
        QVERIFY(at("2026-11-04", "00:30:00").offsetFromUtc() != at("2026-11-04", "06:00:00").offsetFromUtc());
        // The offset at 00:30 must differ from the one at 06:00, which places the change before
        // school starts. Every later time that day is then a different number of elapsed hours
        // from midnight than the clock shows.
        QVERIFY(at("2027-03-10", "00:30:00").offsetFromUtc() != at("2027-03-10", "06:00:00").offsetFromUtc());
    }

    // The Tuesday rows walk through one day: first block 08:20 to 09:46, Bio Mini from 09:53, last
    // block 13:29 to 15:00. Blocks include their start second and exclude their end second, so
    // 09:45:59 is still Biology with 1 second left, while 09:46:00 is already the gap.
    void now_data() {
        QTest::addColumn<QString>("day");
        QTest::addColumn<QString>("time");
        QTest::addColumn<QString>("state");
        // 2026-09-08 is a Tuesday and Day A.
        QTest::newRow("Saturday before Labor Day") << "2026-09-05"
                                                   << "10:00:00"
                                                   << "noSchool next=2026-09-08";
        QTest::newRow("Saturday") << "2026-09-12"
                                  << "10:00:00"
                                  << "noSchool next=2026-09-14";
        // A weekday without school gives the same state as a weekend, and the next school day is
        // searched for after it, not on it.
        QTest::newRow("Labor Day") << "2026-09-07"
                                   << "10:00:00"
                                   << "noSchool next=2026-09-08";
        QTest::newRow("before the year") << "2026-08-01"
                                         << "10:00:00"
                                         << "noSchool next=2026-09-01";
        // Past the last school day the search for a next one has to end with nothing.
        QTest::newRow("after the year") << "2027-07-01"
                                        << "10:00:00"
                                        << "noSchool next=none";
        // The countdown before school already runs at midnight: 08:20 is 500 minutes, or 30000
        // seconds, into the day.
        QTest::newRow("midnight") << "2026-09-08"
                                  << "00:00:00"
                                  << "before Biology 30000";
        QTest::newRow("06:00") << "2026-09-08"
                               << "06:00:00"
                               << "before Biology 8400";
        QTest::newRow("a second before") << "2026-09-08"
                                         << "08:19:59"
                                         << "before Biology 1";
        QTest::newRow("first block starts") << "2026-09-08"
                                            << "08:20:00"
                                            << "during Biology next=Bio Mini 5160 0.0000";
        // 09:03 is 43 minutes into the 86-minute block, so 2580 seconds remain and progress is
        // exactly one half.
        QTest::newRow("half way") << "2026-09-08"
                                  << "09:03:00"
                                  << "during Biology next=Bio Mini 2580 0.5000";
        QTest::newRow("last second") << "2026-09-08"
                                     << "09:45:59"
                                     << "during Biology next=Bio Mini 1 0.9998";
        // In a gap the countdown runs to the start of the next block: 09:46 to 09:53 is 420
        // seconds.
        QTest::newRow("block ends") << "2026-09-08"
                                    << "09:46:00"
                                    << "between Bio Mini 420";
        QTest::newRow("second mini") << "2026-09-08"
                                     << "10:36:00"
                                     << "during Speech next=Chemistry 2580 0.0000";
        QTest::newRow("lunch") << "2026-09-08"
                               << "12:09:00"
                               << "during Second Lunch next=Chemistry 1800 0.0000";
        // The last block has no successor, so next is empty even though there is school the
        // following day.
        QTest::newRow("last block") << "2026-09-08"
                                    << "14:59:59"
                                    << "during Art next=none 1 0.9998";
        QTest::newRow("day over") << "2026-09-08"
                                  << "15:00:00"
                                  << "after next=2026-09-09";
        // After lasts until midnight; the countdown to the next morning begins only with the new
        // date.
        QTest::newRow("late evening") << "2026-09-08"
                                      << "23:59:59"
                                      << "after next=2026-09-09";
        // The next school day skips the weekend, from Friday the 11th to Monday the 14th.
        QTest::newRow("Friday after school") << "2026-09-11"
                                             << "15:30:00"
                                             << "after next=2026-09-14";
        QTest::newRow("last day of the year") << "2027-06-15"
                                              << "15:00:00"
                                              << "after next=none";
        // Wall-clock seconds on the days the clocks change.
        QTest::newRow("fall back, 06:00") << "2026-11-04"
                                          << "06:00:00"
                                          << "before English 8400";
        // Block times are clock readings, not time elapsed since midnight. With a one-hour change,
        // 500 elapsed minutes would put the first start at 07:20 on this day and at 09:20 in
        // spring, and both the seconds left and the progress would be off.
        QTest::newRow("fall back, half way") << "2026-11-04"
                                             << "09:03:00"
                                             << "during English next=Period 2 2580 0.5000";
        QTest::newRow("spring forward, 06:00") << "2027-03-10"
                                               << "06:00:00"
                                               << "before History 8400";
        QTest::newRow("spring forward, half way") << "2027-03-10"
                                                  << "09:03:00"
                                                  << "during History next=Period 2 2580 0.5000";
    }
    void now() {
        QFETCH(QString, day);
        QFETCH(QString, time);
        const Engine engine(school());
        // QTEST compares with the column named "state" in the current row.
        QTEST(describe(engine.now(at(day, time))), "state");
        // The same instant given in UTC is the same moment.
        QCOMPARE(engine.now(at(day, time).toUTC()), engine.now(at(day, time)));
    }

    // The text rows see only titles, so this test compares whole values: the blocks inside a Now
    // must equal those that info() lists for the same day.
    void payloadsAreTheDaysBlocks() {
        const Engine engine(school());
        const QList<Block> blocks = engine.info(Day("2026-09-08")).blocks;
        QCOMPARE(engine.now(at("2026-09-08", "06:00:00")), Now(Now::Before{blocks[0], 8400}));
        QCOMPARE(engine.now(at("2026-09-08", "09:03:00")), Now(Now::During{blocks[0], blocks[1], 2580, 0.5}));
        QCOMPARE(engine.now(at("2026-09-08", "09:46:00")), Now(Now::Between{blocks[1], 420}));
        // At 14:00 the last block, 13:29 to 15:00, has run 31 of its 91 minutes: 1860 of 5460
        // seconds, with 3600 left.
        QCOMPARE(engine.now(at("2026-09-08", "14:00:00")),
                 Now(Now::During{blocks[6], std::nullopt, 3600, 1860.0 / 5460}));
        // Equality has to look at progress too. If it were ignored, the comparisons above would
        // pass with any value there.
        QVERIFY(engine.now(at("2026-09-08", "09:03:00")) !=
                Now(Now::During{blocks[0], blocks[1], 2580, 0.25}));
        QVERIFY(Now() == Now(Now::NoSetup{}));
    }

    // The shortest gap, 09:46 to 09:47, must still be reported as Between for all of its 60
    // seconds and not be swallowed by either neighbour.
    void oneMinuteGap_data() {
        QTest::addColumn<QString>("time");
        QTest::addColumn<QString>("state");
        QTest::newRow("gap starts") << "09:46:00"
                                    << "between Period 2 60";
        QTest::newRow("gap ends") << "09:46:59"
                                  << "between Period 2 1";
        QTest::newRow("next block") << "09:47:00"
                                    << "during Period 2 next=none 2580 0.0000";
    }
    void oneMinuteGap() {
        QFETCH(QString, time);
        // The edits go into a local copy and must come before the Engine is built from it.
        SchoolSetup s = school();
        s.schedules[2].periods.removeLast(); // the advisory schedule without its one-minute advisory
        s.weekdaySchedule.insert(4, uuid(3));
        QTEST(describe(Engine(s).now(at("2026-09-09", time))), "state");
    }

    // A day whose schedule is empty has no first or last block to count from. It is expected to
    // read as NoSchool, and not as Before or After, with the following day as the next one.
    void schoolDayWithoutPeriods() {
        SchoolSetup s = school();
        s.schedules[0].periods.clear();
        QCOMPARE(describe(Engine(s).now(at("2026-09-08", "10:00:00"))),
                 QStringLiteral("noSchool next=2026-09-09"));
    }

    // The minute forms round up and the clock form is exact. 61 seconds is "2 min" but "1:01", and
    // 3541 seconds rounds to 60 minutes, so it already reads "1 hr" while the clock shows "59:01".
    // The long form drops zero minutes; the compact one keeps them, as in "1h 0m".
    void left_data() {
        QTest::addColumn<int>("seconds");
        QTest::addColumn<QString>("minutes");
        QTest::addColumn<QString>("clock");
        QTest::addColumn<QString>("compact");
        QTest::newRow("0") << 0 << "0 min"
                           << "0:00"
                           << "0m";
        QTest::newRow("59") << 59 << "1 min"
                            << "0:59"
                            << "1m";
        QTest::newRow("60") << 60 << "1 min"
                            << "1:00"
                            << "1m";
        QTest::newRow("61") << 61 << "2 min"
                            << "1:01"
                            << "2m";
        QTest::newRow("125") << 125 << "3 min"
                             << "2:05"
                             << "3m";
        QTest::newRow("3540") << 3540 << "59 min"
                              << "59:00"
                              << "59m";
        QTest::newRow("3541") << 3541 << "1 hr"
                              << "59:01"
                              << "1h 0m";
        QTest::newRow("3599") << 3599 << "1 hr"
                              << "59:59"
                              << "1h 0m";
        QTest::newRow("3600") << 3600 << "1 hr"
                              << "1:00:00"
                              << "1h 0m";
        QTest::newRow("3660") << 3660 << "1 hr 1 min"
                              << "1:01:00"
                              << "1h 1m";
        // 3725 seconds is 62 minutes and 5 seconds, rounded up to 63 minutes before it is split
        // into hours and minutes.
        QTest::newRow("3725") << 3725 << "1 hr 3 min"
                              << "1:02:05"
                              << "1h 3m";
        QTest::newRow("5400") << 5400 << "1 hr 30 min"
                              << "1:30:00"
                              << "1h 30m";
        QTest::newRow("8400") << 8400 << "2 hr 20 min"
                              << "2:20:00"
                              << "2h 20m";
        QTest::newRow("36000") << 36000 << "10 hr"
                               << "10:00:00"
                               << "10h 0m";
        // A moment that has just passed must not show a minus sign in any of the forms.
        QTest::newRow("negative reads as none left") << -5 << "0 min"
                                                     << "0:00"
                                                     << "0m";
    }
    // The second argument asks for seconds. With it set, the long and the compact function must
    // give the same clock text, so one column serves both.
    void left() {
        QFETCH(int, seconds);
        QFETCH(QString, clock);
        QTEST(Format::left(seconds, false), "minutes");
        QCOMPARE(Format::left(seconds, true), clock);
        QTEST(Format::shortLeft(seconds, false), "compact");
        QCOMPARE(Format::shortLeft(seconds, true), clock);
    }

    // The label depends on the distance in calendar days: past days get "Was due" and a date, 0
    // and 1 have words of their own, 2 to 6 use the weekday name, and from 7 on the date is added,
    // since the bare weekday would be the same as today's.
    void dueLabel_data() {
        QTest::addColumn<QString>("today");
        QTest::addColumn<QString>("due");
        QTest::addColumn<QString>("label");
        // 2026-09-07 is a Monday.
        QTest::newRow("today") << "2026-09-07"
                               << "2026-09-07"
                               << "Due today";
        QTest::newRow("tomorrow") << "2026-09-07"
                                  << "2026-09-08"
                                  << "Due tomorrow";
        QTest::newRow("yesterday") << "2026-09-07"
                                   << "2026-09-06"
                                   << "Was due Sep 6";
        // The year is left out, so a date exactly one year back looks like one from this year.
        QTest::newRow("last year") << "2026-09-07"
                                   << "2025-09-07"
                                   << "Was due Sep 7";
        QTest::newRow("2 days") << "2026-09-07"
                                << "2026-09-09"
                                << "Due Wednesday";
        QTest::newRow("6 days") << "2026-09-07"
                                << "2026-09-13"
                                << "Due Sunday";
        QTest::newRow("7 days") << "2026-09-07"
                                << "2026-09-14"
                                << "Due Mon, Sep 14";
        QTest::newRow("months ahead") << "2026-09-07"
                                      << "2027-01-04"
                                      << "Due Mon, Jan 4";
        // The text is still understood as Tuesday, September 8, but it is not the padded key
        // 2026-09-08, so the label falls through to the weekday name.
        QTest::newRow("unpadded tomorrow is not tomorrow") << "2026-09-07"
                                                           << "2026-9-8"
                                                           << "Due Tuesday";
        // The clocks change on November 4, inside this span, so it is not a whole number of
        // 24-hour periods. The 6 and 7 day rows hold the switch of wording to calendar days.
        QTest::newRow("over fall back, 6 days") << "2026-10-31"
                                                << "2026-11-06"
                                                << "Due Friday";
        QTest::newRow("over fall back, 7 days") << "2026-10-31"
                                                << "2026-11-07"
                                                << "Due Sat, Nov 7";
        QTest::newRow("over spring forward, 6 days") << "2027-03-08"
                                                     << "2027-03-14"
                                                     << "Due Sunday";
    }
    void dueLabel() {
        QFETCH(QString, today);
        QFETCH(QString, due);
        QTEST(Format::dueLabel(Day(due), Day(today)), "label");
    }
};

// Nothing here needs a window, so the test runs on a core application without a display.
QTEST_GUILESS_MAIN(TstNowFormat)
#include "tst_now_format.moc"
