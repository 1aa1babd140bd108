// Runs inside tests/servers/dbus-run.sh --system, where the test plays logind on a private bus that
// stands in for the system bus.
#include "FakeLogind.h"
#include "Platform/Wake.h"

#include <QSignalSpy>
#include <QTest>
#include <cstdio>

using namespace Platform;

// Checks that Wake reports a wake-up once, and only for a signal from the owner of logind's name
// on the connection it was given. Each test makes its own fake logind and a spy on woke, then
// sends the signal. Where nothing may arrive, the test waits a fixed time before it counts.
class TstWake : public QObject {
    Q_OBJECT
private slots:
    void firesOnlyWhenWakingUp() {
        FakeLogind logind;
        QVERIFY2(logind.ready(), "no private system bus (run through dbus-run.sh --system)");
        Wake wake(QDBusConnection::systemBus());
        QVERIFY(wake.watchesSleep());
        QVERIFY(wake.watchesClock());
        QSignalSpy woke(&wake, &Wake::woke);

        // True announces that sleep is about to begin, false that it is over, so only the second
        // may count.
        QVERIFY(logind.prepareForSleep(true));
        QTest::qWait(200);
        QCOMPARE(woke.count(), 0);
        QVERIFY(logind.prepareForSleep(false));
        QTRY_COMPARE(woke.count(), 1);
        // Leaves time for a duplicate to show after the first.
        QTest::qWait(100);
        QCOMPARE(woke.count(), 1);
    }

    void othersSendingTheSignalAreIgnored() {
        FakeLogind logind;
        QVERIFY(logind.ready());
        // Sends the same signal without owning the name.
        FakeLogind impostor(QStringLiteral("impostor"), /*ownName=*/false);
        Wake wake(QDBusConnection::systemBus());
        QSignalSpy woke(&wake, &Wake::woke);
        QVERIFY(impostor.prepareForSleep(false));
        QTest::qWait(300);
        QCOMPARE(woke.count(), 0);
    }

    void withoutSystemBusNeverFires() {
        const QDBusConnection none = QDBusConnection::connectToBus(
            QStringLiteral("unix:path=/nonexistent/hvn-system-bus"), QStringLiteral("none"));
        QVERIFY(!none.isConnected());
        Wake wake(none);
        QVERIFY(!wake.watchesSleep());
        QSignalSpy woke(&wake, &Wake::woke);
        // The real bus does carry a wake-up here, so silence shows that Wake does not fall back to
        // it.
        FakeLogind logind;
        QVERIFY(logind.prepareForSleep(false));
        QTest::qWait(200);
        QCOMPARE(woke.count(), 0);
    }
};

int main(int argc, char **argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QCoreApplication app(argc, argv);
    TstWake t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_wake.moc"
