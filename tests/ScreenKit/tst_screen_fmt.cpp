// The to-do rows' short date texts on a pinned "now", in New York's zone and a pinned locale.
#include "ScreenKit/Screens/Fmt.h"

#include <QLocale>
#include <QTest>

using namespace ScreenKit;

// Formats one date in two forms against a given "now": Fmt::when with the clock time and Fmt::day
// without it. Each row carries the locale, both moments and the two expected texts, and texts()
// makes that locale the default before it formats, so a row doesn't depend on the one before it.
// The zone isn't set here: the UTC row counts on the process already running four hours behind UTC
// in October.
class TstScreenFmt : public QObject {
    Q_OBJECT

private slots:
    void texts_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QDateTime>("date");
        QTest::addColumn<QString>("when");
        QTest::addColumn<QString>("day");
        const QDate wed(2026, 10, 14);
        const QDateTime morning(wed, QTime(10, 0));
        // Thirty seconds before midnight: 00:01 on Thursday is then only 90 seconds away and must
        // still read "Tomorrow", so the word follows the calendar day and not the hours between.
        const QDateTime lateEvening(wed, QTime(23, 59, 30));
        QTest::newRow("midnight today")
            << "en_US" << morning << QDateTime(wed, QTime(0, 0)) << "Today 12:00\u202FAM"
            << "today";
        QTest::newRow("a minute ago") << "en_US" << morning << morning.addSecs(-60) << "Today 9:59\u202FAM"
                                      << "today";
        // 37 hours, 59 minutes and 59 seconds after "now", still one calendar day on.
        QTest::newRow("last second of tomorrow")
            << "en_US" << morning << QDateTime(wed.addDays(1), QTime(23, 59, 59)) << "Tomorrow 11:59\u202FPM"
            << "tomorrow";
        QTest::newRow("just after midnight, seen just before")
            << "en_US" << lateEvening << QDateTime(wed.addDays(1), QTime(0, 1)) << "Tomorrow 12:01\u202FAM"
            << "tomorrow";
        QTest::newRow("the day after tomorrow")
            << "en_US" << morning << QDateTime(wed.addDays(2), QTime(0, 0)) << "Fri, Oct 16, 12:00\u202FAM"
            << "Fri, Oct 16";
        QTest::newRow("yesterday has no word")
            << "en_US" << morning << QDateTime(wed.addDays(-1), QTime(15, 30)) << "Tue, Oct 13, 3:30\u202FPM"
            << "Tue, Oct 13";
        // The expected text names no year, though the date lies in the next one.
        QTest::newRow("next year") << "en_US" << morning << QDateTime(QDate(2027, 1, 14), QTime(15, 30))
                                   << "Thu, Jan 14, 3:30\u202FPM"
                                   << "Thu, Jan 14";
        // 02:30 UTC on Thursday is still Wednesday evening in New York.
        QTest::newRow("given in UTC")
            << "en_US" << morning << QDateTime(wed.addDays(1), QTime(2, 30), Qt::UTC) << "Today 10:30\u202FPM"
            << "today";
        // The clocks go back at 02:00 on 1 November: Sunday is still tomorrow seen from Saturday.
        QTest::newRow("across the change to winter time")
            << "en_US" << QDateTime(QDate(2026, 10, 31), QTime(23, 0))
            << QDateTime(QDate(2026, 11, 1), QTime(23, 30)) << "Tomorrow 11:30\u202FPM"
            << "tomorrow";
        QTest::newRow("24-hour locale")
            << "en_GB" << morning << QDateTime(wed, QTime(15, 30)) << "Today 15:30"
            << "today";
        QTest::newRow("24-hour locale, weekday form")
            << "en_GB" << morning << QDateTime(wed.addDays(-1), QTime(15, 30)) << "Tue, 13 Oct, 15:30"
            << "Tue, 13 Oct";
        // Seven days on has the same weekday as "now", and the day and month tell the two apart.
        QTest::newRow("German order and marks")
            << "de_DE" << morning << QDateTime(wed.addDays(7), QTime(8, 5)) << "Mi., 21. Okt., 08:05"
            << "Mi., 21. Okt.";
        // The C locale (LANG=C) reads as US English, without seconds.
        QTest::newRow("C locale, today")
            << "C" << morning << QDateTime(wed, QTime(15, 30, 12)) << "Today 3:30\u202FPM"
            << "today";
        QTest::newRow("C locale, weekday form")
            << "C" << morning << QDateTime(wed.addDays(3), QTime(15, 30)) << "Sat, Oct 17, 3:30\u202FPM"
            << "Sat, Oct 17";
    }
    void texts() {
        QFETCH(QString, locale);
        QFETCH(QDateTime, now);
        QFETCH(QDateTime, date);
        QFETCH(QString, when);
        QFETCH(QString, day);
        // Neither call below takes a locale, so the default has to be in place first. It is
        // process-wide and stays set until the next row.
        QLocale::setDefault(QLocale(locale));
        QCOMPARE(Fmt::when(date, now), when);
        QCOMPARE(Fmt::day(date, now), day);
    }
};

QTEST_MAIN(TstScreenFmt)
#include "tst_screen_fmt.moc"
