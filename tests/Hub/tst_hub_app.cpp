#include "CalendarKit/App/BellquillTool.h"
#include "CalendarKit/Store/CalendarStore.h"
#include "Platform/NotificationRequest.h"
#include "Platform/Notifications.h"
#include "Platform/NotifyServerProcess.h"
#include "main/Hub/Hub.h"
#include "main/Hub/HubDelegate.h"
#include "main/Hub/HubMenuBar.h"
#include "main/Hub/HubWindow.h"

#include <QCoroTask>
#include <QFile>
#include <QMenu>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QTest>

using namespace Halvenor;
namespace Bellquill = CalendarKit::BellquillTool;

class TstHubApp : public QObject {
    Q_OBJECT
    QTemporaryDir m_data;
    HubDelegate *m_delegate = nullptr;

    static QStringList texts(QMenu &menu) {
        QStringList out;
        for (QAction *a : menu.actions())
            out << (a->isSeparator() ? QStringLiteral("—") : a->text());
        return out;
    }

private slots:
    void initTestCase() {
        // dbus-run.sh gives a fresh HOME; the school data comes from the fixture.
        QVERIFY(QFile::copy(HVN_FIXTURES "/hub/data.json", m_data.filePath("data.json")));
        QFile::setPermissions(m_data.filePath("data.json"), QFile::ReadOwner | QFile::WriteOwner);
        qputenv("BQ_DATA_DIR", m_data.path().toLocal8Bit());
        m_delegate = new HubDelegate;
        QCOMPARE(m_delegate->launch(), std::nullopt);
    }
    void cleanupTestCase() { delete m_delegate; }

    void launchShowsSchoolPageAndTitle() {
        HubWindow *window = m_delegate->window();
        QVERIFY(window);
        QVERIFY(window->isVisible());
        QCOMPARE(window->windowTitle(), QStringLiteral("Halvenor"));
        QVERIFY(window->shownPage() == HubPage::calendar);
        QVERIFY(window->pageWidget(HubPage::calendar));
        QVERIFY(window->pageWidget(HubPage::calendar)->inherits("CalendarKit::CalendarScreen"));
        QCOMPARE(window->size(), QSize(1120, 760));
        // The countdown reaches the tray item as its title and tooltip.
        QCOMPARE(m_delegate->menuBar()->title(), QStringLiteral(" Geometry · 12m"));
        QVERIFY(m_delegate->menuBar()->item()->toolTip().startsWith("Geometry · 12m\n"));
    }

    void repeatedTitleChangesNothing() {
        HubMenuBar *bar = m_delegate->menuBar();
        QSignalSpy spy(bar, &HubMenuBar::titleChanged);
        bar->setTitle(bar->title());
        QCOMPARE(spy.count(), 0);
    }

    void trayMenu_data() {
        QTest::addColumn<bool>("schoolOn");
        QTest::addColumn<QStringList>("items");
        QTest::newRow("school on") << true
                                   << QStringList{"Open Halvenor",      "—", "Bellquill",    "—", "Settings…",
                                                  "Check for Updates…", "—", "Quit Halvenor"};
        QTest::newRow("all off") << false
                                 << QStringList{
                                        "Open Halvenor", "—", "—", "Settings…", "Check for Updates…", "—",
                                        "Quit Halvenor"};
    }
    void trayMenu() {
        QFETCH(bool, schoolOn);
        QFETCH(QStringList, items);
        Hub::shared().set(HubPage::calendar, schoolOn);
        QMenu menu;
        m_delegate->menuBar()->buildMenu(&menu);
        QCOMPARE(texts(menu), items);
        if (schoolOn) {
            QVERIFY(menu.actions().at(2)->menu());
            QVERIFY(!menu.actions().at(2)->menu()->actions().isEmpty());
        } else {
            QCOMPARE(m_delegate->menuBar()->title(), QString()); // the countdown leaves the tray
        }
        QVERIFY(!menu.actions().at(items.indexOf("Check for Updates…"))->isEnabled());
        Hub::shared().set(HubPage::calendar, true);
        QCOMPARE(m_delegate->menuBar()->title(), QStringLiteral(" Geometry · 12m"));
    }

    void closingKeepsTheAppAndReopens() {
        QPointer<HubWindow> first = m_delegate->window();
        first->close();
        QTRY_VERIFY(!first);
        QVERIFY(!m_delegate->window());
        m_delegate->show(HubPage::calendar);
        QVERIFY(m_delegate->window());
        QVERIFY(m_delegate->window()->isVisible());
    }

    void pageWithoutViewFallsBack() {
        m_delegate->show(HubPage::settings);
        QVERIFY(Hub::shared().page() == HubPage::settings);
        QVERIFY(m_delegate->window()->shownPage() == HubPage::calendar);
    }

    void homeworkReminderOpensHomeworkTab() {
        NotifyServerProcess server;
        QVERIFY(server.start({QStringLiteral("--invoke-on-notify"), QStringLiteral("default")}));
        m_delegate->window()->close();
        QTRY_VERIFY(!m_delegate->window());
        Bellquill::store().setTab(CalendarKit::CalTab::today);
        Hub::shared().setPage(HubPage::home);

        Platform::NotificationRequest request;
        request.identifier = QStringLiteral("bq-hw-E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
        request.title = QStringLiteral("Due tomorrow: Essay");
        request.body = QStringLiteral("English");
        const uint id = QCoro::waitFor(Platform::Notifications::shared().show(request));
        QVERIFY(id > 0);
        QTRY_VERIFY(m_delegate->window());
        QVERIFY(m_delegate->window()->isVisible());
        QVERIFY(Hub::shared().page() == HubPage::calendar);
        QVERIFY(Bellquill::store().tab() == CalendarKit::CalTab::homework);
    }
};

QTEST_MAIN(TstHubApp)
#include "tst_hub_app.moc"
