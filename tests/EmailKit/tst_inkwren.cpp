// The mail tool's shell and facade on a real X display: the launch (test modes, welcome card,
// today's digest), the card's place in the corner, the settings and sort windows, and the facade's
// entry points, menu and mini view.
#include "EmailKit/App/AppDelegate.h"
#include "EmailKit/App/InkwrenTool.h"
#include "EmailKit/App/KeyPanel.h"
#include "EmailKit/App/LoginItem.h"
#include "EmailKit/MailCardFixture.h"
#include "EmailKit/Screens/AllDoneScreen.h"
#include "EmailKit/Screens/CardButton.h"
#include "EmailKit/Screens/CardFooter.h"
#include "EmailKit/Screens/CardView.h"
#include "EmailKit/Screens/ChooseScreen.h"
#include "EmailKit/Screens/EmailMini.h"
#include "Platform/Defaults.h"
#include "Platform/FrontAppWatcher.h"
#include "Platform/Sandbox.h"
#include "ThemeKit/ActionButton.h"
#include "servers/Deadline.h"
#include "servers/FakeWindowManager.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <cstring>
#include <xcb/xcb.h>

using namespace EmailKit;

namespace {

QString g_root;

// A data folder holding `data` (no file: a first start), made the store's folder.
struct DataDir {
    QTemporaryDir dir;
    explicit DataDir(const std::optional<AppData> &data = std::nullopt) {
        if (data) DataFile(dir.path()).write(*data);
        qputenv("IW_DATA_DIR", dir.path().toUtf8());
    }
};

QRect cornerSpot(const QWidget *panel) {
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    return QRect(QPoint(area.right() + 1 - 20 - panel->width(), area.bottom() + 1 - 20 - panel->height()),
                 panel->size());
}

AppData withDay(AppData data, int daysAgo) {
    data.digest->day = Day::string(QDateTime::currentDateTime().addDays(-daysAgo));
    return data;
}

} // namespace

class TestInkwren : public QObject {
    Q_OBJECT

    int m_terminations = 0;

private slots:
    void initTestCase() {
        QVERIFY(QGuiApplication::platformName() == QLatin1String("xcb"));
        AppDelegate::terminate() = [this] { ++m_terminations; };
        // The facade's own store starts empty.
        qputenv("IW_DATA_DIR", (g_root + QStringLiteral("/facade")).toUtf8());
    }

    void init() {
        Platform::Defaults::remove(QString::fromLatin1(AppDelegate::welcomedKey));
        m_terminations = 0;
        for (const char *v : {"IW_SNAPSHOT_DIR", "IW_SELFTEST", "IW_SCREEN_TEST"})
            qunsetenv(v);
        // The facade's card, left up by the facade's tests, would be another floating window of the
        // app that a shell's own card keeps clear of.
        if (!QByteArray(QTest::currentTestFunction()).startsWith("facade") && InkwrenTool::shell() &&
            InkwrenTool::shell()->panel())
            InkwrenTool::shell()->panel()->hide();
    }

    // --- the facade before anything started it (runs first: it owns the process's one shell)

    void facadeBeforeStart() {
        QCOMPARE(InkwrenTool::openCount(), 0);
        InkwrenTool::setMenuBarVisible(false);
        InkwrenTool::setMenuBarVisible(true);
        QVERIFY(!InkwrenTool::shell());
    }

    void facadeFirstCallShowsWelcomeOnce() {
        // The very first call on a first run: the launch shows the welcome card, then the same
        // panel again.
        InkwrenTool::showSummary();
        AppDelegate *shell = InkwrenTool::shell();
        QVERIFY(shell);
        QVERIFY(shell->panel());
        QTRY_VERIFY(shell->panel()->isVisible());
        QCOMPARE(Platform::Defaults::boolValue(QStringLiteral("iwWelcomed")), std::optional<bool>(true));
        QCOMPARE(shell->card()->screen(), CardView::Screen::allDone);
        QVERIFY(shell->card()->allDoneScreen()->welcomePart()->isVisible());
        KeyPanel *panel = shell->panel();
        InkwrenTool::showSummary();
        QCOMPARE(shell->panel(), panel);
        const QWidgetList windows = QApplication::topLevelWidgets();
        QCOMPARE(std::count_if(windows.begin(), windows.end(),
                               [](QWidget *w) { return qobject_cast<KeyPanel *>(w) != nullptr; }),
                 1);
        InkwrenTool::start();
        QCOMPARE(InkwrenTool::shell(), shell);
    }

    void facadeReplyOnScreenSticks() {
        InkwrenTool::replyOnScreen();
        AppDelegate *shell = InkwrenTool::shell();
        QCOMPARE(shell->screen().tab(), ScreenHelper::Tab::Screen);
        QVERIFY(shell->panel()->isVisible());
        // The entry also reads the screen: a blank display has no words to answer.
        QVERIFY(shell->screen().isWorking());
        QTRY_VERIFY_WITH_TIMEOUT(!shell->screen().isWorking(), 60000);
        QCOMPARE(shell->screen().state().kind, ScreenHelper::State::Kind::Failed);
        QVERIFY2(shell->screen().state().text.startsWith(QStringLiteral("I couldn’t find any words in ")),
                 qPrintable(shell->screen().state().text));
        InkwrenTool::showSummary();
        QCOMPARE(shell->screen().tab(), ScreenHelper::Tab::Screen);
        QCOMPARE(shell->card()->screen(), CardView::Screen::onScreen);
        // Check now goes back to the summary side.
        InkwrenTool::checkNow();
        QCOMPARE(shell->screen().tab(), ScreenHelper::Tab::Inbox);
        QTRY_COMPARE(shell->room().problem(), Mailroom::noAccountText);
    }

    void facadeMenu() {
        std::unique_ptr<QMenu> one(InkwrenTool::menu());
        std::unique_ptr<QMenu> two(InkwrenTool::menu());
        QVERIFY(one.get() != two.get());
        QStringList titles;
        for (QAction *a : one->actions())
            titles << (a->isSeparator() ? QStringLiteral("—") : a->text());
        const QStringList expected = {
            QStringLiteral("Show Today’s Summary"), QStringLiteral("Reply to Email on Screen"),
            QStringLiteral("Check Email Now"),
            // "&&": a menu shows one "&", not an access key.
            QStringLiteral("Sort && Clean Inbox…"), QStringLiteral("—"), QStringLiteral("Settings…")};
        QCOMPARE(titles, expected);
        QCOMPARE(two->actions().size(), 6);
        for (QAction *a : one->actions())
            QVERIFY(a->shortcut().isEmpty());
        // "Settings…" opens the settings window.
        one->actions().last()->trigger();
        QVERIFY(InkwrenTool::shell()->settingsWindow());
        InkwrenTool::shell()->settingsWindow()->close();
        QTRY_VERIFY(!InkwrenTool::shell()->settingsWindow());
    }

    void facadeMiniView() {
        AppDelegate *shell = InkwrenTool::shell();
        AppData data = withDay(MailCardFixture::fixtureData(), 0);
        // A school address only: "Check Now" reaches no server.
        data.accounts[0].email = QStringLiteral("sam@students.k12.example.us");
        shell->room().setData(data);
        QCOMPARE(InkwrenTool::openCount(), 5);

        QStringList log;
        InkwrenTool::openHub = [&] { log << QStringLiteral("hub-before"); };
        std::unique_ptr<QWidget> view(InkwrenTool::miniView([&] { log << QStringLiteral("close"); }));
        // Set after the view was made: the view keeps the hook it was made with.
        InkwrenTool::openHub = [&] { log << QStringLiteral("hub-after"); };
        auto *mini = qobject_cast<EmailMini *>(view.get());
        QVERIFY(mini);
        mini->show();

        QTest::mouseClick(mini->checkNowButton(), Qt::LeftButton);
        QCOMPARE(log, QStringList());
        QTRY_VERIFY(!shell->room().busy());

        QTest::mouseClick(reinterpret_cast<QWidget *>(mini->openAppLink()), Qt::LeftButton);
        QCOMPARE(log, (QStringList{QStringLiteral("close"), QStringLiteral("hub-before")}));

        log.clear();
        QTest::mouseClick(mini->sortButton(), Qt::LeftButton);
        QCOMPARE(log, QStringList{QStringLiteral("close")});
        QVERIFY(shell->sortWindow());
        QCOMPARE(shell->sortWindow()->windowTitle(), QStringLiteral("Sort & Clean Inbox"));

        log.clear();
        shell->panel()->hide();
        QTest::mouseClick(mini->showSummaryButton(), Qt::LeftButton);
        QCOMPARE(log, QStringList{QStringLiteral("close")});
        QVERIFY(shell->panel()->isVisible());

        log.clear();
        QTest::mouseClick(mini->replyButton(), Qt::LeftButton);
        QCOMPARE(log, QStringList{QStringLiteral("close")});
        QCOMPARE(shell->screen().tab(), ScreenHelper::Tab::Screen);

        log.clear();
        QTest::mouseClick(reinterpret_cast<QWidget *>(mini->settingsLink()), Qt::LeftButton);
        QCOMPARE(log, QStringList{QStringLiteral("close")});
        QVERIFY(shell->settingsWindow());
        QCOMPARE(shell->settingsWindow()->windowTitle(), QStringLiteral("Inkwren Settings"));
        InkwrenTool::openHub = [] {};
    }

    // --- the shell's launch, each on its own shell and store

    void testModes_data() {
        QTest::addColumn<QStringList>("variables");
        QTest::newRow("snapshot") << QStringList{QStringLiteral("IW_SNAPSHOT_DIR")};
        QTest::newRow("self-test") << QStringList{QStringLiteral("IW_SELFTEST")};
        QTest::newRow("screen test") << QStringList{QStringLiteral("IW_SCREEN_TEST")};
        QTest::newRow("snapshot and self-test")
            << QStringList{QStringLiteral("IW_SNAPSHOT_DIR"), QStringLiteral("IW_SELFTEST")};
    }
    void testModes() {
        QFETCH(QStringList, variables);
        DataDir data;
        for (const QString &v : variables)
            qputenv(v.toLatin1().constData(), g_root.toUtf8());
        AppDelegate shell;
        shell.launch();
        // One mode ran, the program ends, and nothing of the normal start happened.
        QCOMPARE(m_terminations, 1);
        QVERIFY(shell.ranTestMode());
        QVERIFY(!shell.timer());
        QVERIFY(!shell.panel());
        QVERIFY(!Platform::Defaults::contains(QStringLiteral("iwWelcomed")));
        QVERIFY(Platform::Sandbox::isOn());
        Platform::Sandbox::setOn(false);
    }

    void welcomeOnlyOnce() {
        DataDir data;
        {
            AppDelegate shell;
            shell.launch();
            QVERIFY(shell.panel());
            QTRY_VERIFY(shell.panel()->isVisible());
            QTRY_COMPARE(shell.panel()->geometry(), cornerSpot(shell.panel()));
            QCOMPARE(shell.panel()->width(), 420);
            QVERIFY(shell.panel()->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
            QVERIFY(shell.panel()->windowFlags().testFlag(Qt::FramelessWindowHint));
            // On every desktop.
            FakeWindowManager wm;
            auto *desktop =
                xcb_get_property_reply(wm.c,
                                       xcb_get_property(wm.c, 0, xcb_window_t(shell.panel()->winId()),
                                                        wm.atom("_NET_WM_DESKTOP"), XCB_ATOM_CARDINAL, 0, 1),
                                       nullptr);
            QVERIFY(desktop && xcb_get_property_value_length(desktop) == 4);
            QCOMPARE(*static_cast<quint32 *>(xcb_get_property_value(desktop)), 0xFFFFFFFFu);
            free(desktop);
            QCOMPARE(Platform::Defaults::boolValue(QStringLiteral("iwWelcomed")), std::optional<bool>(true));
            QVERIFY(shell.timer()->isActive());
            QCOMPARE(shell.timer()->interval(), 60000);
            QCOMPARE(shell.timer()->timerType(), Qt::CoarseTimer);
        }
        AppDelegate again;
        again.launch();
        QVERIFY(!again.panel());
    }

    void launchCard_data() {
        QTest::addColumn<int>("daysAgo");
        QTest::addColumn<int>("open");
        QTest::addColumn<bool>("shown");
        QTest::newRow("today, open items") << 0 << 2 << true;
        QTest::newRow("yesterday, open items") << 1 << 2 << false;
        QTest::newRow("today, nothing open") << 0 << 0 << false;
    }
    void launchCard() {
        QFETCH(int, daysAgo);
        QFETCH(int, open);
        QFETCH(bool, shown);
        AppData data = withDay(MailCardFixture::fixtureData(), daysAgo);
        for (int i = 0; i < data.digest->items.size() - open; ++i)
            data.digest->items[i].status = ItemStatus::sent;
        // The summary time is not reached today: the launch's tick starts nothing.
        data.settings.summaryMinutes = 24 * 60;
        DataDir dir(data);
        AppDelegate shell;
        shell.launch();
        QCOMPARE(bool(shell.panel()), shown);
        QVERIFY(!shell.room().busy());
        if (!shown) return;
        QTRY_VERIFY(shell.panel()->isVisible());
        QCOMPARE(shell.card()->screen(), CardView::Screen::choose);
        QTRY_COMPARE(shell.panel()->geometry(), cornerSpot(shell.panel()));
    }

    void launchAfterSummaryTimeRuns() {
        AppData data = withDay(MailCardFixture::fixtureData(), 1);
        data.settings.summaryMinutes = 0;
        data.settings.lastSummaryDay = data.digest->day;
        // Only a school address: the run ends at once with its sentence and shows the card.
        data.accounts[0].email = QStringLiteral("sam@students.k12.example.us");
        DataDir dir(data);
        AppDelegate shell;
        shell.launch();
        QTRY_VERIFY(shell.panel() && shell.panel()->isVisible());
        QCOMPARE(shell.room().problem(), Mailroom::notPersonalText);
        QCOMPARE(shell.screen().tab(), ScreenHelper::Tab::Inbox);
    }

    void cardKeepsItsCorner() {
        AppData data = withDay(MailCardFixture::fixtureData(), 0);
        data.settings.summaryMinutes = 24 * 60;
        DataDir dir(data);
        AppDelegate shell;
        shell.launch();
        KeyPanel *panel = shell.panel();
        QTRY_COMPARE(panel->geometry(), cornerSpot(panel));
        // With HVN_PNG_DIR set, the whole display with the card in its corner, to look at.
        if (const QString dir = qEnvironmentVariable("HVN_PNG_DIR"); !dir.isEmpty()) {
            QVERIFY(QTest::qWaitForWindowExposed(panel, HvnTest::deadlineMs()));
            QVERIFY(
                QGuiApplication::primaryScreen()->grabWindow(0).save(dir + QStringLiteral("/display.png")));
        }
        const int before = panel->height();
        // A taller screen: the bottom-right corner stays.
        shell.card()->previewAndSend();
        shell.card()->back();
        shell.room().skip(shell.room().openItems().first());
        shell.room().skip(shell.room().openItems().first());
        QTRY_VERIFY(panel->height() != before);
        QTRY_COMPARE(panel->geometry(), cornerSpot(panel));
        // Moved away by the user, then shown again: back in the corner, nothing rebuilt.
        CardView *card = shell.card();
        panel->move(100, 100);
        QTRY_COMPARE(panel->pos(), QPoint(100, 100));
        shell.showCard();
        QTRY_COMPARE(panel->geometry(), cornerSpot(panel));
        QCOMPARE(shell.card(), card);
        // Close hides; the card's state stays.
        card->setChoice(1);
        card->closeCard();
        QVERIFY(!panel->isVisible());
        shell.showCard();
        QCOMPARE(shell.card()->choice(), 1);
    }

    // Closed through the window manager, the card lives on hidden while the next run goes busy and
    // brings a new digest; brought back by that run, it is as high as what it shows.
    void cardComesBackAtItsSize_data() {
        QTest::addColumn<int>("openAtClose");
        QTest::newRow("closed on a mail") << 2;
        QTest::newRow("closed all caught up") << 0;
    }
    void cardComesBackAtItsSize() {
        QFETCH(int, openAtClose);
        AppData evening = withDay(MailCardFixture::fixtureData(), 0);
        evening.settings.summaryMinutes = 24 * 60;
        for (int i = 0; i < evening.digest->items.size() - openAtClose; ++i)
            evening.digest->items[i].status = ItemStatus::sent;
        DataDir dir(evening);
        AppDelegate shell;
        shell.launch();
        shell.showCard();
        KeyPanel *panel = shell.panel();
        QVERIFY(QTest::qWaitForWindowExposed(panel, HvnTest::deadlineMs()));

        // What a window manager sends for its close button.
        FakeWindowManager wm;
        xcb_client_message_event_t close{};
        close.response_type = XCB_CLIENT_MESSAGE;
        close.format = 32;
        close.window = xcb_window_t(panel->winId());
        close.type = wm.atom("WM_PROTOCOLS");
        close.data.data32[0] = wm.atom("WM_DELETE_WINDOW");
        close.data.data32[1] = XCB_CURRENT_TIME;
        xcb_send_event(wm.c, 0, close.window, XCB_EVENT_MASK_NO_EVENT,
                       reinterpret_cast<const char *>(&close));
        xcb_flush(wm.c);
        QTRY_VERIFY(!panel->isVisible());

        // The next morning's run while it is hidden: busy, reading, the new digest, done.
        shell.room().setBusy(Mailroom::checkingText);
        QCoreApplication::processEvents();
        shell.room().setBusy(QStringLiteral("Reading 1 of 5…"));
        QCoreApplication::processEvents();
        AppData morning = withDay(MailCardFixture::fixtureData(), 0);
        morning.settings = evening.settings;
        shell.room().setData(morning);
        QCoreApplication::processEvents();
        shell.room().setBusy(std::nullopt);
        QCoreApplication::processEvents();
        shell.showCard();
        QVERIFY(QTest::qWaitForWindowExposed(panel, HvnTest::deadlineMs()));

        CardView *card = shell.card();
        QCOMPARE(card->screen(), CardView::Screen::choose);
        // The height a card made now for the same mail takes.
        ScreenHelper tabs{MailCardFixture::helperRoom(shell.room())};
        CardView fresh(shell.room(), tabs);
        const int needed = fresh.sizeHint().height();
        QCOMPARE(panel->size(), QSize(CardView::width, needed));
        QCOMPARE(panel->minimumSize(), panel->size());
        QCOMPARE(panel->maximumSize(), panel->size());
        QCOMPARE(card->size(), panel->size());
        // Nothing cut: the footer ends inside the card, the buttons above it.
        ChooseScreen *page = card->chooseScreen();
        const QRect footer(page->footer()->mapTo(card, QPoint()), page->footer()->size());
        QVERIFY2(
            footer.bottom() < card->height(),
            qPrintable(QStringLiteral("footer ends at %1 of %2").arg(footer.bottom()).arg(card->height())));
        const QRect send(page->previewButton()->mapTo(card, QPoint()), page->previewButton()->size());
        QVERIFY(send.bottom() < footer.top());
        QTRY_COMPARE(panel->geometry(), cornerSpot(panel));
    }

    void cardHook() {
        AppData data = withDay(MailCardFixture::fixtureData(), 1);
        // A school address only: the run reaches no server and ends by showing the card.
        data.accounts[0].email = QStringLiteral("sam@students.k12.example.us");
        data.settings.summaryMinutes = 24 * 60;
        DataDir dir(data);
        AppDelegate shell;
        shell.launch();
        QVERIFY(!shell.panel());
        shell.screen().setTab(ScreenHelper::Tab::Screen);
        // What a digest run calls at its end.
        QCoro::waitFor(shell.room().runSummary(true));
        QVERIFY(shell.panel() && shell.panel()->isVisible());
        QCOMPARE(shell.screen().tab(), ScreenHelper::Tab::Inbox);
    }

    void followsFrontApp() {
        DataDir dir;
        FakeWindowManager wm;
        AppDelegate shell;
        shell.launch();
        QVERIFY(shell.frontAppWatcher()->isWatching());
        QSignalSpy changes(shell.frontAppWatcher(), &Platform::FrontAppWatcher::changed);
        // Two icon sizes: 2×2 and 1×1, ARGB.
        const QList<quint32> icon = {2, 2, 0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF, 1, 1, 0xFF000000};
        wm.activate(wm.window(4242, QByteArray("mailer\0Mailer\0", 14), "Inbox – Mailer", icon));
        QTRY_COMPARE(changes.size(), 1);
        QCOMPARE(shell.screen().lastApp->name, QStringLiteral("Mailer"));
        QCOMPARE(shell.screen().lastApp->pid, 4242);
        QCOMPARE(shell.screen().lastApp->icon.size(), QSize(2, 2));
        QCOMPARE(shell.screen().lastApp->icon.pixel(0, 0), 0xFFFF0000u);

        // This process's own window never counts.
        shell.showSettings();
        wm.activate(xcb_window_t(shell.settingsWindow()->winId()));
        wm.activate(wm.window(5151, QByteArray("notes\0Notes\0", 12), "Notes", {}));
        QTRY_COMPARE(shell.screen().lastApp->name, QStringLiteral("Notes"));
        QCOMPARE(changes.size(), 2);
        QVERIFY(shell.screen().lastApp->icon.isNull());
        // A window that tells no process is no application: the next one is the next change.
        wm.activate(wm.window(0, QByteArray("x\0X\0", 4), "X", {}));
        wm.activate(wm.window(6161, QByteArray("term\0Terminal\0", 15), "Terminal", {}));
        QTRY_COMPARE(shell.screen().lastApp->name, QStringLiteral("Terminal"));
        QCOMPARE(changes.size(), 3);
        shell.settingsWindow()->close();

        // A launch takes the application in front at once.
        AppDelegate later;
        later.launch();
        QCOMPARE(later.screen().lastApp->name, QStringLiteral("Terminal"));
        // Unless it is this process.
        wm.activate(xcb_window_t(shell.panel()->winId()));
        AppDelegate third;
        third.launch();
        QVERIFY(!third.screen().lastApp);
        QCOMPARE(later.screen().lastApp->name, QStringLiteral("Terminal"));
    }

    void settingsWindowReused() {
        DataDir dir;
        AppDelegate shell;
        shell.showSettings();
        QPointer<QWidget> window = shell.settingsWindow();
        QVERIFY(window);
        QCOMPARE(window->windowTitle(), QStringLiteral("Inkwren Settings"));
        QCOMPARE(window->size(), QSize(640, 520));
        QCOMPARE(window->minimumSize(), window->maximumSize());
        QTRY_VERIFY(window->isVisible());
        window->move(30, 40);
        QTRY_COMPARE(window->pos(), QPoint(30, 40));
        shell.showSettings();
        QCOMPARE(shell.settingsWindow(), window.data());
        QCOMPARE(window->pos(), QPoint(30, 40));
        // Closed: released one turn later; the next call builds a new one.
        window->close();
        QVERIFY(window);
        QTRY_VERIFY(!window);
        QVERIFY(!shell.settingsWindow());
        shell.showSettings();
        QVERIFY(shell.settingsWindow());
        shell.settingsWindow()->close();
    }

    // Asked for while open, the sort window comes forward as it is; once closed, the next ask makes
    // a new one.
    void sortWindowComesForward() {
        DataDir dir;
        AppDelegate shell;
        shell.showSort();
        QPointer<QWidget> first = shell.sortWindow();
        QVERIFY(first);
        QCOMPARE(first->size(), QSize(620, 560));
        QVERIFY(first->minimumSize() != first->maximumSize());
        shell.showSort();
        QCOMPARE(shell.sortWindow(), first.data());
        QCoreApplication::processEvents();
        QVERIFY(first);
        QVERIFY(first->isVisible());
        first->close();
        QTRY_VERIFY(!shell.sortWindow());
        QTRY_VERIFY(!first);
        shell.showSort();
        QPointer<QWidget> second = shell.sortWindow();
        QVERIFY(second);
        QVERIFY(second->isVisible());
        second->close();
        QTRY_VERIFY(!shell.sortWindow());
    }

    void loginItem() {
        // The shared autostart entry, in this test's private config folder.
        QVERIFY(!Platform::Sandbox::isOn());
        const QString autostart = g_root + QStringLiteral("/config/autostart");
        QDir().mkpath(g_root + QStringLiteral("/config"));
        // A file where the folder should be: the system refuses, and the tool says so its own way.
        QFile blocker(autostart);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        QCOMPARE(LoginItem::set(true),
                 QStringLiteral("The system didn’t allow that. Check that your autostart folder "
                                "(~/.config/autostart) can be written and try again."));
        QVERIFY(!LoginItem::isOn());
        QVERIFY(blocker.remove());
        QCOMPARE(LoginItem::set(true), std::nullopt);
        QVERIFY(LoginItem::isOn());
        QCOMPARE(LoginItem::set(false), std::nullopt);
        QVERIFY(!LoginItem::isOn());
    }
};

int main(int argc, char **argv) {
    // Private config and data before anything reads them.
    QTemporaryDir root;
    g_root = root.path();
    qputenv("XDG_CONFIG_HOME", (g_root + QStringLiteral("/config")).toUtf8());
    qputenv("XDG_DATA_HOME", (g_root + QStringLiteral("/data")).toUtf8());
    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    TestInkwren test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_inkwren.moc"
