// Runs with TZ=America/New_York (see calcore.cmake) so the daylight-saving days are real ones.
#include "CalendarKit/Engine/Clock.h"
#include "CalendarKit/Engine/Day.h"

#include <QJsonDocument>
#include <QLocale>
#include <QTest>
#include <QTimeZone>

using namespace CalendarKit;

// The rows in local time hold only in New York's zone, and the formatted texts only in US English.
// initTestCase insists on the first and sets the second.
class TstDay : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this before the other slots and skips them if it fails, so a wrong zone shows
    // up once here and not as many shifted dates.
    void initTestCase() {
        QCOMPARE(QTimeZone::systemTimeZoneId(), QByteArray("America/New_York"));
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }

    // A row holds a raw key, the local date it stands for, its weekday (1 is Sunday, 7 is
    // Saturday) and the canonical keys 0, 1 and -1 days away. Parts that are out of range carry
    // over into the neighbouring month or year instead of being refused.
    void keys_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QDate>("noon");
        QTest::addColumn<int>("weekday");
        QTest::addColumn<QString>("plus0");
        QTest::addColumn<QString>("plus1");
        QTest::addColumn<QString>("minus1");
        QTest::newRow("monday") << "2026-09-07" << QDate(2026, 9, 7) << 2 << "2026-09-07"
                                << "2026-09-08"
                                << "2026-09-06";
        QTest::newRow("sunday") << "2026-09-06" << QDate(2026, 9, 6) << 1 << "2026-09-06"
                                << "2026-09-07"
                                << "2026-09-05";
        // September has 30 days, so day 31 is 1 October, a Thursday (5).
        QTest::newRow("day past month end") << "2026-09-31" << QDate(2026, 10, 1) << 5 << "2026-10-01"
                                            << "2026-10-02"
                                            << "2026-09-30";
        QTest::newRow("month 13") << "2026-13-01" << QDate(2027, 1, 1) << 6 << "2027-01-01"
                                  << "2027-01-02"
                                  << "2026-12-31";
        // Month 0 is the month before January, which takes the year back too: 10 December 2025.
        QTest::newRow("month 0") << "2026-00-10" << QDate(2025, 12, 10) << 4 << "2025-12-10"
                                 << "2025-12-11"
                                 << "2025-12-09";
        // Day 0 is the last day of the month before, and February 2026 has 28 days.
        QTest::newRow("day 0") << "2026-03-00" << QDate(2026, 2, 28) << 7 << "2026-02-28"
                               << "2026-03-01"
                               << "2026-02-27";
        QTest::newRow("leap day") << "2028-02-29" << QDate(2028, 2, 29) << 3 << "2028-02-29"
                                  << "2028-03-01"
                                  << "2028-02-28";
        QTest::newRow("not zero-padded") << "2026-9-7" << QDate(2026, 9, 7) << 2 << "2026-09-07"
                                         << "2026-09-08"
                                         << "2026-09-06";
        // The empty part between two hyphens is skipped, not read as 0.
        QTest::newRow("doubled hyphen") << "2026--09--07" << QDate(2026, 9, 7) << 2 << "2026-09-07"
                                        << "2026-09-08"
                                        << "2026-09-06";
        // "x" and "y" are passed over, 2026, 03 and 04 are taken, and the fourth number, 99, is
        // ignored.
        QTest::newRow("words skipped") << "x-2026-y-03-04-99" << QDate(2026, 3, 4) << 4 << "2026-03-04"
                                       << "2026-03-05"
                                       << "2026-03-03";
        // A missing month or day counts as 1.
        QTest::newRow("year only") << "2026" << QDate(2026, 1, 1) << 5 << "2026-01-01"
                                   << "2026-01-02"
                                   << "2025-12-31";
        // With no number at all the year is 2000, which gives 1 January 2000, a Saturday (7).
        QTest::newRow("empty") << "" << QDate(2000, 1, 1) << 7 << "2000-01-01"
                               << "2000-01-02"
                               << "1999-12-31";
        QTest::newRow("no digits") << "holiday" << QDate(2000, 1, 1) << 7 << "2000-01-01"
                                   << "2000-01-02"
                                   << "1999-12-31";
        // Noon on the 7th to noon on the 8th is only 23 hours, so stepping back by a fixed 24
        // hours would miss noon.
        QTest::newRow("spring forward") << "2026-03-08" << QDate(2026, 3, 8) << 1 << "2026-03-08"
                                        << "2026-03-09"
                                        << "2026-03-07";
        // Here the way back to noon on 31 October is 25 hours long.
        QTest::newRow("fall back") << "2026-11-01" << QDate(2026, 11, 1) << 1 << "2026-11-01"
                                   << "2026-11-02"
                                   << "2026-10-31";
    }
    void keys() {
        QFETCH(QString, key);
        QFETCH(QDate, noon);
        QFETCH(int, weekday);
        const Day day(key);
        QCOMPARE(day.key, key); // never made canonical by itself
        const QDateTime date = day.date().toLocalTime();
        QCOMPARE(date.date(), noon);
        // A day stands for its local noon, which an hour lost or gained at a clock change cannot
        // push into another date.
        QCOMPARE(date.time(), QTime(12, 0));
        QCOMPARE(day.weekday(), weekday);
        QCOMPARE(day.isWeekend(), weekday == 1 || weekday == 7);
        // Even a step of 0 rewrites the key in canonical form: "2026-9-7" becomes "2026-09-07".
        QTEST(day.adding(0).key, "plus0");
        QTEST(day.adding(1).key, "plus1");
        QTEST(day.adding(-1).key, "minus1");
    }

    void longSteps() {
        // No 29 February lies between the two dates, so 365 days make exactly one year.
        QCOMPARE(Day("2026-09-01").adding(365).key, QStringLiteral("2027-09-01"));
        QCOMPARE(Day("2026-09-01").adding(-366).key, QStringLiteral("2025-08-31"));
        // Many single steps across both changes of the year stay on calendar days.
        Day d("2026-01-01");
        for (int i = 0; i < 365; ++i)
            d = d.adding(1);
        QCOMPARE(d.key, QStringLiteral("2027-01-01"));
    }

    void fromInstant_data() {
        QTest::addColumn<QDateTime>("instant");
        QTest::addColumn<QString>("key");
        const auto local = [](int y, int mo, int d, int h, int mi) {
            return QDateTime(QDate(y, mo, d), QTime(h, mi));
        };
        QTest::newRow("23:59") << local(2026, 9, 7, 23, 59) << "2026-09-07";
        QTest::newRow("00:01") << local(2026, 9, 8, 0, 1) << "2026-09-08";
        QTest::newRow("23:59 before spring forward") << local(2026, 3, 7, 23, 59) << "2026-03-07";
        QTest::newRow("00:01 after fall back") << local(2026, 11, 2, 0, 1) << "2026-11-02";
        // UTC 03:00 is still the evening before in New York.
        QTest::newRow("utc instant") << QDateTime(QDate(2026, 9, 8), QTime(3, 0), Qt::UTC) << "2026-09-07";
        // The year is padded to four digits, which keeps text order in step with calendar order.
        QTest::newRow("year 900") << local(900, 5, 6, 12, 0) << "0900-05-06";
    }
    void fromInstant() {
        QFETCH(QDateTime, instant);
        QFETCH(QString, key);
        const Day day(instant);
        QCOMPARE(day.key, key);
        QCOMPARE(day.date().toLocalTime().time(), QTime(12, 0));
    }

    // Comparison and hashing go by the key's text. "2026-9-7" and "2026-09-07" are the same date
    // but different map keys, and at the sixth character the "9" of the unpadded key beats the "1"
    // of "2026-10-01".
    void ordering() {
        const Day padded("2026-09-07"), unpadded("2026-9-7"), october("2026-10-01");
        QVERIFY(padded != unpadded);
        QVERIFY(padded < october);
        QVERIFY(unpadded > october); // text order, not calendar order
        QVERIFY(Day("2026-09-07") == padded);
        QVERIFY(padded <= Day("2026-09-07") && padded >= Day("2026-09-07"));
        QCOMPARE(qHash(padded), qHash(Day(QStringLiteral("2026-09-07"))));
    }

    void formatted_data() {
        QTest::addColumn<QString>("skeleton");
        QTest::addColumn<QString>("text");
        // A skeleton only says which fields are wanted; the comma in "Mon, Sep 7" comes from the
        // locale set in initTestCase.
        QTest::newRow("weekday") << "EEEE"
                                 << "Monday";
        QTest::newRow("month day") << "MMMd"
                                   << "Sep 7";
        QTest::newRow("weekday month day") << "EEEMMMd"
                                           << "Mon, Sep 7";
    }
    void formatted() {
        QFETCH(QString, skeleton);
        QTEST(Day("2026-09-07").formatted(skeleton), "text");
    }

    void json() {
        // A key that is no date at all must survive the round trip, since tables are stored by key
        // text and not by parsed date.
        QMap<Day, QString> off{{Day("2026-09-07"), "Labor Day"}, {Day("not a day"), "kept"}};
        const QJsonObject o = dayTableToJson(off, [](const QString &s) { return QJsonValue(s); });
        QCOMPARE(o.value("2026-09-07").toString(), QStringLiteral("Labor Day"));
        QCOMPARE(o.size(), 2);
        const auto back = dayTableFromJson<QString>(o, "$.daysOff", Platform::Json::toString);
        QCOMPARE(back, off);
        QCOMPARE(fromJson<Day>(QJsonValue("2026-9-7")).key, QStringLiteral("2026-9-7"));
        QCOMPARE(toJson(Day("2026-09-07")), QJsonValue("2026-09-07"));
        // A number is refused even when its digits read like a date, and so is null.
        QVERIFY_THROWS_EXCEPTION(Platform::DecodingError, fromJson<Day>(QJsonValue(20260907)));
        QVERIFY_THROWS_EXCEPTION(Platform::DecodingError, fromJson<Day>(QJsonValue()));
        // The key is fine, but the value reader passed in takes only strings, so the number 1
        // makes the whole table fail.
        const QJsonObject badValue{{"2026-09-07", 1}};
        QVERIFY_THROWS_EXCEPTION(Platform::DecodingError,
                                 dayTableFromJson<QString>(badValue, "$", Platform::Json::toString));
    }

    // Only a real local time written like "2026-11-19 10:00" gives a pin. Anything else gives no
    // pin, never a nearby time.
    void fakeNowText_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDateTime>("pinned"); // invalid: no pin
        QTest::newRow("minute") << "2026-11-19 10:00" << QDateTime(QDate(2026, 11, 19), QTime(10, 0));
        QTest::newRow("24-hour") << "2026-11-19 17:45" << QDateTime(QDate(2026, 11, 19), QTime(17, 45));
        // The first of the two 1:30s, still on daylight time.
        QTest::newRow("first of two 1:30s")
            << "2026-11-01 01:30" << QDateTime(QDate(2026, 11, 1), QTime(5, 30), Qt::UTC);
        QTest::newRow("date only") << "2026-11-19" << QDateTime();
        QTest::newRow("word") << "tomorrow" << QDateTime();
        QTest::newRow("empty") << "" << QDateTime();
        QTest::newRow("seconds") << "2026-11-19 10:00:30" << QDateTime();
        QTest::newRow("ISO T") << "2026-11-19T10:00" << QDateTime();
        QTest::newRow("no such day") << "2026-02-30 10:00" << QDateTime();
        // Clocks jump from 2:00 to 3:00 that night, so 2:30 does not exist and is refused instead
        // of moved.
        QTest::newRow("spring-forward gap") << "2026-03-08 02:30" << QDateTime();
    }
    void fakeNowText() {
        QFETCH(QString, text);
        QFETCH(QDateTime, pinned);
        const std::optional<QDateTime> t = Clock::parseFake(text);
        QCOMPARE(t.has_value(), pinned.isValid());
        if (t) {
            QCOMPARE(*t, pinned);
            // mid(11) skips the ten characters of the date and the blank, which leaves "10:00" for
            // the first row.
            QCOMPARE(t->toLocalTime().time(), QTime::fromString(text.mid(11), "HH:mm"));
        }
    }

    void realClock() {
        // No BQ_FAKE_NOW in this test's environment.
        QVERIFY(!Clock::fake());
        // Read before Clock::now(), so the reading can be bounded from below as well as from
        // above.
        const QDateTime before = QDateTime::currentDateTimeUtc();
        const QDateTime now = Clock::now();
        QVERIFY(now >= before && before.msecsTo(now) < 1000);
        QCOMPARE(Day::today(), Day(QDateTime::currentDateTime()));
    }
};

QTEST_GUILESS_MAIN(TstDay)
#include "tst_day.moc"
