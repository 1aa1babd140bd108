// The reminder of a found date without a clock time, in a zone whose clocks change at 08:00: the
// spring change skips 08:00 to 08:59 (the reminder comes at the next existing time, 09:00), the autumn
// change has them twice (the reminder comes at the first). Run with
// TZ=XST8XDT,M3.2.0/8,M11.1.0/9: standard time UTC-8, daylight time UTC-7.
#include "Platform/NotificationScheduler.h"
#include "Platform/Sandbox.h"
#include "ScreenKit/Capture/Found.h"
#include "ScreenKit/Core/Assistant.h"
#include "ScreenKit/Core/WallClock.h"

#include <QTemporaryDir>
#include <QTest>

using namespace ScreenKit;

class TstScreenDst : public QObject {
    Q_OBJECT
    QTemporaryDir m_home;

private slots:
    void initTestCase() {
        Platform::Sandbox::setOn(true);
        qputenv("GT_DATA_DIR", m_home.path().toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", m_home.path().toLocal8Bit());
        // The zone really changes where the table says.
        QCOMPARE(QDateTime(QDate(2026, 1, 5), QTime(12, 0)).offsetFromUtc(), -8 * 3600);
        QCOMPARE(QDateTime(QDate(2026, 6, 5), QTime(12, 0)).offsetFromUtc(), -7 * 3600);
    }

    void remindAbout_data() {
        QTest::addColumn<QDateTime>("found"); // the date found on the screen, as UTC
        QTest::addColumn<QString>("remindAt");
        QTest::newRow("an ordinary day: 08:00 daylight time")
            << QDateTime(QDate(2026, 6, 10), QTime(22, 0), Qt::UTC) << "2026-06-10T15:00:00Z";
        QTest::newRow("08:00 skipped: 09:00 daylight time")
            << QDateTime(QDate(2026, 3, 8), QTime(22, 0), Qt::UTC) << "2026-03-08T16:00:00Z";
        QTest::newRow("08:00 twice: the first, daylight time")
            << QDateTime(QDate(2026, 11, 1), QTime(22, 0), Qt::UTC) << "2026-11-01T15:00:00Z";
        QTest::newRow("the day after: standard time")
            << QDateTime(QDate(2026, 11, 2), QTime(22, 0), Qt::UTC) << "2026-11-02T16:00:00Z";
    }
    void remindAbout() {
        QFETCH(QDateTime, found);
        QFETCH(QString, remindAt);
        const QDateTime now(QDate(2026, 2, 1), QTime(9, 0));
        Platform::NotificationScheduler::shared().setClock([now] { return now; });
        Assistant assistant;
        assistant.setClock([now] { return now; });
        assistant.remindAbout(Found(Found::Kind::Date, QStringLiteral("Sunday"), std::nullopt, found,
                                    QStringLiteral("Bake sale Sunday")));
        const Todo &todo = assistant.data().todos.last();
        QVERIFY(todo.remindAt.has_value());
        QCOMPARE(todo.remindAt->toUTC().toString(Qt::ISODate), remindAt);
    }

    void wallClockAroundTheChanges_data() {
        QTest::addColumn<QDate>("day");
        QTest::addColumn<QTime>("time");
        QTest::addColumn<QString>("utc");
        QTest::newRow("07:59 before the gap") << QDate(2026, 3, 8) << QTime(7, 59) << "2026-03-08T15:59:00Z";
        QTest::newRow("08:30 in the gap") << QDate(2026, 3, 8) << QTime(8, 30) << "2026-03-08T16:00:00Z";
        QTest::newRow("09:00 after the gap") << QDate(2026, 3, 8) << QTime(9, 0) << "2026-03-08T16:00:00Z";
        QTest::newRow("08:59:59 the second time round")
            << QDate(2026, 11, 1) << QTime(8, 59, 59) << "2026-11-01T15:59:59Z";
        QTest::newRow("09:00 once") << QDate(2026, 11, 1) << QTime(9, 0) << "2026-11-01T17:00:00Z";
    }
    void wallClockAroundTheChanges() {
        QFETCH(QDate, day);
        QFETCH(QTime, time);
        QFETCH(QString, utc);
        const std::optional<QDateTime> at = WallClock::at(day, time);
        QVERIFY(at.has_value());
        QCOMPARE(at->toUTC().toString(Qt::ISODate), utc);
    }
};

QTEST_GUILESS_MAIN(TstScreenDst)
#include "tst_screen_dst.moc"
