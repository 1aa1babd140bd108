// The countdown title is recomputed when the machine wakes, told by logind on the system bus (a
// private bus here, where the test plays logind; tests/servers/dbus-run.sh --system).
#include "CalendarKit/MenuBar/CalendarMenuBar.h"
#include "CalendarKit/Store/CalendarStore.h"
#include "LiveFixture.h"
#include "Platform/FakeLogind.h"
#include "Platform/Wake.h"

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
        QSignalSpy refreshed(&bar, &CalendarMenuBar::refreshed);

        QVERIFY(logind.prepareForSleep(true));
        QTest::qWait(300);
        QCOMPARE(refreshed.size(), 0);

        QVERIFY(logind.prepareForSleep(false));
        QTRY_COMPARE(refreshed.size(), 1);
        QVERIFY(bar.timer().isActive());
    }
};

QTEST_GUILESS_MAIN(TstMenuBarWake)
#include "tst_menubar_wake.moc"
