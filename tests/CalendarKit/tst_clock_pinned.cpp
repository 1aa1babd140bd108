// Runs with BQ_FAKE_NOW="2026-11-19 10:00" and TZ=America/New_York (see calcore.cmake).
#include "CalendarKit/Engine/Clock.h"
#include "CalendarKit/Engine/Day.h"

#include <QTest>
#include <QThread>
#include <latch>
#include <thread>
#include <vector>

using namespace CalendarKit;

// The slots share one pin for the whole process and run in the order declared. A slot placed
// before firstUseFromManyThreads would take the first use away from it and eat into its one-second
// bound.
class TstClockPinned : public QObject {
    Q_OBJECT
private slots:
    // First: the pin is read by several threads racing for the first use.
    void firstUseFromManyThreads() {
        constexpr int n = 8;
        // Holds the threads until all eight have arrived, so that their first calls overlap
        // instead of running one after another.
        std::latch go(n);
        // Sized before the threads start: each thread writes only its own element, and neither
        // vector grows meanwhile.
        std::vector<QDateTime> starts(n), readings(n);
        std::vector<std::thread> threads;
        for (int i = 0; i < n; ++i)
            threads.emplace_back([&, i] {
                go.arrive_and_wait();
                readings[i] = Clock::now();
                starts[i] = Clock::started();
            });
        // Joining before the checks means the results are complete and QCOMPARE runs on the test's
        // own thread.
        for (auto &t : threads)
            t.join();
        const QDateTime pin(QDate(2026, 11, 19), QTime(10, 0));
        for (int i = 0; i < n; ++i) {
            QCOMPARE(starts[i], starts[0]);
            QVERIFY(readings[i] >= pin);
            QVERIFY(pin.msecsTo(readings[i]) < 1000);
        }
    }

    void runsOnFromThePin() {
        QVERIFY(Clock::fake());
        // fake() keeps giving the pin itself, while now() moves on from it.
        QCOMPARE(Clock::fake()->toLocalTime(), QDateTime(QDate(2026, 11, 19), QTime(10, 0)));
        const QDateTime first = Clock::now();
        QThread::msleep(1200);
        const QDateTime later = Clock::now();
        const qint64 ran = first.msecsTo(later);
        QVERIFY2(ran >= 1200 && ran < 2500, qPrintable(QString::number(ran)));
        // The pinned clock has run since the first test; its local minute is still 10:00.
        QCOMPARE(later.toLocalTime().time().hour(), 10);
        QCOMPARE(later.toLocalTime().time().minute(), 0);
        QCOMPARE(Day::today().key, QStringLiteral("2026-11-19"));
    }

    void environmentReadOnce() {
        // Neither a new value nor a removed one may move a pin that has already been read.
        qputenv("BQ_FAKE_NOW", "2030-01-01 08:00");
        QCOMPARE(Clock::fake()->toLocalTime(), QDateTime(QDate(2026, 11, 19), QTime(10, 0)));
        qunsetenv("BQ_FAKE_NOW");
        QVERIFY(Clock::fake());
        QCOMPARE(Day::today().key, QStringLiteral("2026-11-19"));
    }
};

QTEST_GUILESS_MAIN(TstClockPinned)
#include "tst_clock_pinned.moc"
