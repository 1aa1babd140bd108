/*
 * Runs the whole hub app once in a test process and checks its window, tray menu, notification
 * routing and reopening from the outside. initTestCase prepares the data folder, the screen tool's
 * link and the notification server before it launches the one HubDelegate that the tests share.
 * Notification tests show a request, invoke an action on the server by id, then wait for the
 * answer to come back through the router. Qt Test runs the slots in the order they are declared,
 * and window, page and switches carry over from one to the next, so moving a test can change what
 * it starts from.
 */
#include "CalendarKit/App/BellquillTool.h"
#include "CalendarKit/Store/CalendarStore.h"
#include "EmailKit/App/InkwrenTool.h"
#include "Platform/Defaults.h"
#include "Platform/NotificationRequest.h"
#include "Platform/Notifications.h"
#include "Platform/NotifyServerProcess.h"
#include "main/Hub/Hub.h"
#include "main/Hub/HubDelegate.h"
#include "main/Hub/HubMenuBar.h"
#include "main/Hub/HubRouter.h"
#include "main/Hub/HubWindow.h"
#include "main/Hub/ScreenToolLink.h"

#include <QCoroTask>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QTest>

using namespace Halvenor;
namespace Bellquill = CalendarKit::BellquillTool;

class TstHubApp : public QObject {
    Q_OBJECT
    QTemporaryDir m_data;
    // Made and launched in initTestCase, deleted in cleanupTestCase; in between, the tests use
    // this same instance.
    HubDelegate *m_delegate = nullptr;
    bool m_screenRunning = false;
    // One notification server for the whole run; responses are invoked by hand.
    NotifyServerProcess m_server;
    // Filled by the link's handleResponse and never emptied by it, so a test that counts responses
    // clears the list first.
    QList<Platform::NotificationResponse> m_screenResponses;

    // Separators come out as a dash, so comparing the list also checks where the groups of the
    // menu are divided.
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
        // QFile::copy carries the source's permissions over, so a read-only fixture would give a
        // copy that can't be written to.
        QFile::setPermissions(m_data.filePath("data.json"), QFile::ReadOwner | QFile::WriteOwner);
        qputenv("BQ_DATA_DIR", m_data.path().toLocal8Bit());
        // The screen tool through the hub's link, switched off at launch so it starts late.
        Platform::Defaults::setValue(QStringLiteral("hubOn-screen"), false);
        ScreenToolLink &link = ScreenToolLink::shared();
        // Starting only raises the flag that isRunning reads back. Nothing in this class lowers it
        // again, so once started the screen tool counts as running for the rest of the run.
        link.start = [this] { m_screenRunning = true; };
        link.isRunning = [this] { return m_screenRunning; };
        link.menu = [](QWidget *parent) {
            auto *menu = new QMenu(parent);
            // One action is enough for trayMenu, which requires the tool's submenu not to be
            // empty.
            menu->addAction(QStringLiteral("Look at My Screen"));
            return menu;
        };
        link.handleResponse = [this](const Platform::NotificationResponse &r) { m_screenResponses << r; };
        // The server has to be up before launch, so that the app finds it from the start.
        QVERIFY(m_server.start());
        m_delegate = new HubDelegate;
        QCOMPARE(m_delegate->launch(), std::nullopt);
    }
    void cleanupTestCase() { delete m_delegate; }

    void launchShowsSchoolPageAndTitle() {
        HubWindow *window = m_delegate->window();
        QVERIFY(window);
        QVERIFY(window->isVisible());
        QCOMPARE(window->windowTitle(), QStringLiteral("Halvenor"));
        QVERIFY(window->shownPage() == HubPage::home);
        QVERIFY(!m_screenRunning); // switched off at launch
        QVERIFY(EmailKit::InkwrenTool::shell());
        m_delegate->show(HubPage::calendar);
        QVERIFY(window->pageWidget(HubPage::calendar)->inherits("CalendarKit::CalendarScreen"));
        // The title has a leading space that the tooltip lacks; the tooltip goes on with more
        // lines after the countdown.
        QCOMPARE(window->size(), QSize(1120, 760));
        // The countdown reaches the tray item as its title and tooltip.
        QCOMPARE(m_delegate->menuBar()->title(), QStringLiteral(" Geometry · 12m"));
        QVERIFY(m_delegate->menuBar()->item()->toolTip().startsWith("Geometry · 12m\n"));
    }

    // With no calendar connected and no keyring on the bus, starting the app with the school tool
    // (and its feed) loads no keyring library, nor the libraries that reading text, finding phone
    // numbers and checking an update open when first used.
    void noKeyringLoadedAtStart() {
        QVERIFY(Bellquill::isRunning());
        QTest::qWait(500); // the feed's first check has run by then
        // Linux lists the files mapped into the process here. The list covers the whole process,
        // so a library opened by an earlier test would show up too.
        QFile maps(QStringLiteral("/proc/self/maps"));
        QVERIFY(maps.open(QIODevice::ReadOnly));
        const QByteArray mapped = maps.readAll();
        // Proves that the list was really read; an empty one would pass all the checks for absence
        // below.
        QVERIFY(mapped.contains("libQt6Core"));
        // Nor any library that only a later use needs: text reading, phone numbers, the updater's checks.
        for (const char *later : {"libsecret", "libtesseract", "liblept", "halvenor-phonenumbers",
                                  "libphonenumber", "libprotobuf", "libcrypto", "libarchive"})
            QVERIFY2(!mapped.contains(later), later);
    }

    void screenRemindersAfterLateStart_data() {
        QTest::addColumn<bool>("started");
        // This row must come first: starting can't be undone here, so after the other row
        // m_screenRunning would be true and the check against false would fail.
        QTest::newRow("screen tool not running") << false;
        QTest::newRow("started late") << true;
    }
    void screenRemindersAfterLateStart() {
        QFETCH(bool, started);
        m_screenResponses.clear();
        if (started) Hub::shared().set(HubPage::screen, true); // starts it now
        QCOMPARE(m_screenRunning, started);
        // Listens before the request is shown, so no routing can be missed.
        QSignalSpy routed(m_delegate->router(), &HubRouter::routed);
        Platform::NotificationRequest request;
        request.identifier = QStringLiteral("3F2504E0-4F89-11D3-9A0C-0305E82C3301");
        request.title = QStringLiteral("Read chapter 4");
        const uint id = QCoro::waitFor(Platform::Notifications::shared().show(request));
        QVERIFY(id > 0);
        m_server.invoke(id, QStringLiteral("DONE"));
        // Other reminders of the school tool may be shown meanwhile: look for ours.
        auto where = [&routed, &request]() -> std::optional<QString> {
            // Argument 0 is the reminder's identifier, argument 1 the tool it went to. No value
            // means not routed yet, while an empty string means routed with no tool to take it,
            // which is what the first row expects.
            for (const QList<QVariant> &args : routed)
                if (args.at(0).toString() == request.identifier) return args.at(1).toString();
            return std::nullopt;
        };
        QTRY_VERIFY(where());
        QCOMPARE(*where(), started ? QStringLiteral("screen") : QString());
        QCOMPARE(m_screenResponses.size(), started ? 1 : 0);
        if (started) {
            QCOMPARE(m_screenResponses.first().identifier, request.identifier);
            QCOMPARE(m_screenResponses.first().actionId, QStringLiteral("DONE"));
        }
    }

    void updateNoteGoesToUpdater() {
        int shown = 0;
        m_delegate->router()->whatsNew = [&shown] { ++shown; };
        m_screenResponses.clear();
        Platform::NotificationRequest request;
        request.identifier = HubRouter::updatedId;
        request.title = QStringLiteral("Halvenor was updated");
        const uint id = QCoro::waitFor(Platform::Notifications::shared().show(request));
        QVERIFY(id > 0);
        m_server.invoke(id, Platform::NotificationResponse::defaultAction);
        QTRY_COMPARE(shown, 1);
        // The screen tool is running since the late-start test, so an empty list comes from the
        // router's choice and not from the tool being off.
        QVERIFY(m_screenResponses.isEmpty()); // never the screen tool's to-do list
        // Unhooked because the lambda refers to a local variable that ends with this function.
        m_delegate->router()->whatsNew = nullptr;
    }

    void repeatedTitleChangesNothing() {
        HubMenuBar *bar = m_delegate->menuBar();
        QSignalSpy spy(bar, &HubMenuBar::titleChanged);
        bar->setTitle(bar->title());
        QCOMPARE(spy.count(), 0);
    }

    void trayMenu_data() {
        QTest::addColumn<bool>("school");
        QTest::addColumn<bool>("mail");
        QTest::addColumn<bool>("screen");
        // Bit 2 is school, bit 1 mail, bit 0 screen: 5 is binary 101, giving "school 1 mail 0
        // screen 1". Counting from 7 down to 0 covers all eight combinations and ends with
        // everything off.
        for (int bits = 7; bits >= 0; --bits)
            QTest::addRow("school %d mail %d screen %d", bits >> 2 & 1, bits >> 1 & 1, bits & 1)
                << bool(bits & 4) << bool(bits & 2) << bool(bits & 1);
    }
    void trayMenu() {
        QFETCH(bool, school);
        QFETCH(bool, mail);
        QFETCH(bool, screen);
        Hub &hub = Hub::shared();
        hub.set(HubPage::calendar, school);
        hub.set(HubPage::email, mail);
        hub.set(HubPage::screen, screen);
        // With all three tools off, the two separators are expected side by side.
        QStringList items{"Open Halvenor", "—"};
        if (school) items << "Bellquill";
        if (mail) items << "Inkwren";
        if (screen) items << "Glintara";
        items << "—"
              << "Settings…"
              << "Check for Updates…"
              << "—"
              << "Quit Halvenor";
        QMenu menu;
        m_delegate->menuBar()->buildMenu(&menu);
        QCOMPARE(texts(menu), items);
        // Tool entries start at index 2, after the open entry and its separator. With school and
        // screen on, indexes 2 and 3 are checked; with none on, the loop doesn't run.
        for (int i = 2; i < 2 + int(school) + int(mail) + int(screen); ++i) {
            QVERIFY(menu.actions().at(i)->menu());
            QVERIFY(!menu.actions().at(i)->menu()->actions().isEmpty());
        }
        if (!school) QCOMPARE(m_delegate->menuBar()->title(), QString()); // the countdown leaves the tray
        // The position shifts with the tools: 7 with all three on, 4 with none.
        QVERIFY(menu.actions().at(items.indexOf("Check for Updates…"))->isEnabled());
        // Switches school and mail back on for the next row and the later tests. The countdown
        // must return at once, as the title is compared without waiting.
        hub.set(HubPage::calendar, true);
        hub.set(HubPage::email, true);
        QCOMPARE(m_delegate->menuBar()->title(), QStringLiteral(" Geometry · 12m"));
    }

    void goKeysReachEveryPage() {
        m_delegate->show(HubPage::home);
        HubWindow *window = m_delegate->window();
        QStringList goTitles;
        for (QAction *menu : window->menuBar()->actions())
            if (menu->text() == QLatin1String("&Go"))
                for (QAction *a : menu->menu()->actions()) {
                    goTitles << a->text();
                    // The title was added just before, so the size counts from 1: the first entry
                    // has Ctrl+1 and page index 0, the fifth Ctrl+5 and index 4.
                    QCOMPARE(a->shortcut(), QKeySequence(QStringLiteral("Ctrl+%1").arg(goTitles.size())));
                    a->trigger();
                    QVERIFY(window->shownPage() == allHubPages().at(goTitles.size() - 1));
                    QVERIFY(window->pageWidget(window->shownPage()));
                }
        // Also fails if no Go menu was found, since the loop then leaves the list empty. Glintara
        // is expected although trayMenu's last row left the screen tool switched off.
        QCOMPARE(goTitles, (QStringList{"Home", "Bellquill", "Inkwren", "Glintara", "Settings"}));
        // The settings page is made anew at each visit.
        QPointer<QWidget> settings = window->pageWidget(HubPage::settings);
        m_delegate->show(HubPage::home);
        // The QPointer turns null once the old page is destroyed, which may happen only after a
        // turn of the event loop.
        QTRY_VERIFY(!settings);
        m_delegate->show(HubPage::settings);
        QVERIFY(window->pageWidget(HubPage::settings));
    }

    void closingKeepsTheAppAndReopens() {
        QPointer<HubWindow> first = m_delegate->window();
        first->close();
        // Closing destroys the window instead of hiding it; the delegate then reports none until
        // show makes a new one.
        QTRY_VERIFY(!first);
        QVERIFY(!m_delegate->window());
        m_delegate->show(HubPage::calendar);
        QVERIFY(m_delegate->window());
        QVERIFY(m_delegate->window()->isVisible());
    }

    void homeworkReminderOpensHomeworkTab() {
        m_delegate->window()->close();
        QTRY_VERIFY(!m_delegate->window());
        // Tab and page are first set to something else, so the checks at the end can pass only if
        // the reminder moves them.
        Bellquill::store().setTab(CalendarKit::CalTab::today);
        Hub::shared().setPage(HubPage::home);

        Platform::NotificationRequest request;
        request.identifier = QStringLiteral("bq-hw-E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
        request.title = QStringLiteral("Due tomorrow: Essay");
        request.body = QStringLiteral("English");
        const uint id = QCoro::waitFor(Platform::Notifications::shared().show(request));
        QVERIFY(id > 0);
        m_server.invoke(id, Platform::NotificationResponse::defaultAction);
        // No window exists at this point, so the response itself has to bring one up.
        QTRY_VERIFY(m_delegate->window());
        QVERIFY(m_delegate->window()->isVisible());
        QVERIFY(Hub::shared().page() == HubPage::calendar);
        QVERIFY(Bellquill::store().tab() == CalendarKit::CalTab::homework);
    }
};

// Supplies the application object that widgets need. The class with Q_OBJECT is in a .cpp, so
// moc's output is included after it.
QTEST_MAIN(TstHubApp)
#include "tst_hub_app.moc"
