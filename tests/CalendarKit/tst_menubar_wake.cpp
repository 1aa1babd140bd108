// The countdown title is recomputed when the machine wakes, told by logind on the system bus (a
// private bus here, where the test plays logind; tests/servers/dbus-run.sh --system).
#include "CalendarKit/MenuBar/CalendarMenuBar.h"
#include "CalendarKit/Store/CalendarStore.h"
#include "LiveFixture.h"
#include "Platform/FakeLogind.h"
#include "Platform/Wake.h"
#include "servers/Deadline.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace CalendarKit;

class TstMenuBarWake : public QObject {
    Q_OBJECT
    QTemporaryDir m_data;

private slots:
    void initTestCase() {
        qputenv("BQ_DATA_DIR", m_data.path().toLocal8Bit());
        qputenv("BQ_BLANK", "1");
    }

    void refreshesOnWake() {
        FakeLogind logind;
        QVERIFY(logind.ready());
        Platform::Wake wake(QDBusConnection::systemBus());
        QVERIFY(wake.watchesSleep());

        CalendarStore store(CalendarStore::Persistence::scratch);
        store.setData(LiveFixture::sampleData());
        CalendarMenuBar bar(store, &wake);
        bar.start();
        // A wall clock set meanwhile (a time sync, which may step it several times a second on a
        // loaded machine) refreshes the title too; its refreshes are not the wake's.
        QObject::disconnect(&wake, &Platform::Wake::clockChanged, &bar, nullptr);
        QSignalSpy refreshed(&bar, &CalendarMenuBar::refreshed);
        // The title's own timer follows the system clock's minute, which a loaded machine's test may
        // well span: its refreshes are not the wake's.
        QSignalSpy ticks(&bar.timer(), &QTimer::timeout);
        const auto byWake = [&] { return refreshed.size() - ticks.size(); };

        QVERIFY(logind.prepareForSleep(true));
        QTest::qWait(300);
        QCOMPARE(byWake(), 0);

        QVERIFY(logind.prepareForSleep(false));
        QTRY_COMPARE(byWake(), 1);
        QVERIFY(bar.timer().isActive());
    }
};

QTEST_GUILESS_MAIN(TstMenuBarWake)
#include "tst_menubar_wake.moc"
