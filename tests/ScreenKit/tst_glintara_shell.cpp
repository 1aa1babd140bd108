// The screen tool's shell on a real X display with openbox: the global shortcut pressed through XTEST
// toggles the panel, a key held by another client gives the conflict sentence, the panel lands on the
// screen under the pointer and grows downwards from its kept top, its keys act, and reminders shown
// by a notification server on a private bus answer to their buttons.
#include "Platform/Defaults.h"
#include "Platform/LocalModelClient.h"
#include "Platform/NotificationRequest.h"
#include "Platform/NotificationResponse.h"
#include "Platform/NotificationScheduler.h"
#include "Platform/Notifications.h"
#include "Platform/NotifyServerProcess.h"
#include "Platform/Sandbox.h"
#include "ScreenKit/App/AppDelegate.h"
#include "ScreenKit/App/KeyPanel.h"
#include "ScreenKit/Core/Assistant.h"
#include "ScreenKit/Core/ChatMessage.h"
#include "ScreenKit/Core/Notify.h"
#include "ScreenKit/Screens/Conversation.h"
#include "ScreenKit/Screens/Footer.h"
#include "ScreenKit/Screens/IconButton.h"
#include "ScreenKit/Screens/InputBar.h"
#include "ScreenKit/Screens/PanelView.h"
#include "ScreenKit/Screens/SmallButton.h"
#include "ScreenKit/Screens/TabButton.h"
#include "ScreenKit/Screens/TopBar.h"
#include "ThemeKit/Pointer.h"
#include "ThemeKit/Theme.h"
#include "servers/Deadline.h"
#include "servers/OtherClient.h"

#include <QApplication>
#include <QCoroTask>
#include <QJsonObject>
#include <QLayout>
#include <QPlainTextEdit>
#include <QProcess>
#include <QScopeGuard>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <X11/keysym.h>

using namespace ScreenKit;

namespace {

using Pointer::xdotool;

// A window's rectangle on the screen as the X server has it, whatever Qt believes.
QRect onScreen(QWidget *window) {
    xcb_connection_t *c = xcb_connect(nullptr, nullptr);
    const auto close = qScopeGuard([c] { xcb_disconnect(c); });
    const xcb_window_t id = xcb_window_t(window->winId());
    xcb_get_geometry_reply_t *geometry = xcb_get_geometry_reply(c, xcb_get_geometry(c, id), nullptr);
    if (!geometry) return {};
    const xcb_window_t root = geometry->root;
    const QSize size(geometry->width, geometry->height);
    free(geometry);
    xcb_translate_coordinates_reply_t *at =
        xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, id, root, 0, 0), nullptr);
    if (!at) return {};
    const QPoint topLeft(at->dst_x, at->dst_y);
    free(at);
    return {topLeft, size};
}

// Waits until the X window and Qt's geometry are both at `place`, and the X window still is once
// Qt has caught up. Until openbox has applied every request of the app, and Qt has read every
// report of it, each can pass through a place for a moment that neither keeps: a condition true
// once is not yet settled.
bool settlesAt(QWidget *window, const QRect &place) {
    const auto xAt = [&] { return onScreen(window) == place; };
    return QTest::qWaitFor(xAt, HvnTest::deadlineMs()) &&
           QTest::qWaitFor([&] { return window->geometry() == place; }, HvnTest::deadlineMs()) &&
           QTest::qWaitFor(xAt, HvnTest::deadlineMs());
}

} // namespace

class TstGlintaraShell : public QObject {
    Q_OBJECT
    QTemporaryDir m_home;
    std::unique_ptr<AppDelegate> m_shell;
    NotifyServerProcess m_server;
    QDateTime m_now;

    Assistant *a() { return m_shell->a(); }
    void settings(Shortcut shortcut, bool welcomed) {
        Settings s = a()->data().settings;
        s.shortcut = shortcut;
        s.welcomed = welcomed;
        s.look = LookMode::off; // the panel's own behaviour, without reading the screen
        a()->setSettings(s);
    }
    QRect expectedPlace(int height) {
        const QRect visible = QGuiApplication::primaryScreen()->availableGeometry();
        const int top = visible.top() + qRound(0.12 * visible.height());
        return {visible.center().x() + 1 - 300, top, 600, height};
    }

private slots:
    void initTestCase() {
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        Platform::Sandbox::setOn(true);
        qputenv("XDG_CONFIG_HOME", (m_home.path() + "/config").toLocal8Bit());
        Platform::Defaults::setValue(Platform::LocalModelClient::baseUrlKey,
                                     QStringLiteral("http://127.0.0.1:9"));
        ThemeKit::Theme::shared().apply();
        QVERIFY(m_server.start());
    }
    void init() {
        static int n = 0;
        qputenv("GT_DATA_DIR", (m_home.path() + QStringLiteral("/data%1").arg(++n)).toLocal8Bit());
        m_shell = std::make_unique<AppDelegate>();
    }
    void cleanup() {
        m_shell.reset();
        QTest::qWait(50);
    }

    void firstRunOpensThePanelAtItsPlace() {
        settings(Shortcut::optionSpace, false);
        xdotool({"mousemove", "400", "300"});
        m_shell->applicationDidFinishLaunching();
        KeyPanel *panel = m_shell->panel();
        QVERIFY(panel);
        QVERIFY(QTest::qWaitForWindowExposed(panel, HvnTest::deadlineMs()));
        QVERIFY(m_shell->view()->welcomeCard());
        QCOMPARE(panel->width(), 600);
        QTRY_COMPARE(panel->geometry(), expectedPlace(panel->height()));
        // On every desktop.
        QProcess xprop;
        xprop.start(QStringLiteral("xprop"), {"-id", QString::number(panel->winId()), "_NET_WM_DESKTOP"});
        QVERIFY(xprop.waitForFinished(5000));
        QCOMPARE(xprop.readAllStandardOutput().trimmed(),
                 QByteArray("_NET_WM_DESKTOP(CARDINAL) = 4294967295"));
        // The panel is as tall as its content: the footer is its last row.
        // Nothing is cut off: the footer, the last row, ends inside the panel.
        QWidget *footer = m_shell->view()->footer();
        QVERIFY(footer->mapTo(panel, QPoint(0, footer->height())).y() <= panel->height());
        // Also with a look in use, whose strip, quick actions and found items make it taller.
        QImage picture(640, 400, QImage::Format_RGB32);
        picture.fill(Qt::white);
        a()->setLook(ScreenLook{picture,
                                QStringLiteral("Notes"),
                                QStringLiteral("Essay"),
                                std::nullopt,
                                false,
                                {QStringLiteral("Essay due Friday")},
                                {}});
        a()->assignUseScreen(true);
        QTRY_VERIFY(footer->mapTo(panel, QPoint(0, footer->height())).y() <= panel->height());
        QVERIFY(panel->height() > 300);
        QCOMPARE(a()->shortcutProblem(), std::nullopt);
    }

    void laterLaunchShowsNothingUntilTheShortcut() {
        settings(Shortcut::optionSpace, true);
        m_shell->applicationDidFinishLaunching();
        QTest::qWait(100);
        QVERIFY(!m_shell->panel());
        QVERIFY(xdotool({"key", "alt+space"}));
        QTRY_VERIFY(m_shell->panel() && m_shell->panel()->isVisible());
        QVERIFY(QTest::qWaitForWindowExposed(m_shell->panel(), HvnTest::deadlineMs()));
        a()->setDraft(QStringLiteral("kept"));
        a()->addTodo(QStringLiteral("x"));
        // In front with the keyboard, as the window manager has it: only then does the key close it.
        QTRY_VERIFY(m_shell->isPanelInFront());
        QVERIFY(xdotool({"key", "alt+space"}));
        QTRY_VERIFY(!m_shell->panel()->isVisible());
        QCOMPARE(a()->draft(), QStringLiteral("kept"));
        QVERIFY(xdotool({"key", "alt+space"}));
        QTRY_VERIFY(m_shell->panel()->isVisible());
        QCOMPARE(a()->tab(), PanelTab::ask);
    }

    void heldShortcutGivesTheConflictSentence() {
        OtherClient other;
        other.grab(XK_s, XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1);
        settings(Shortcut::optionSpace, true);
        m_shell->applicationDidFinishLaunching();
        QCOMPARE(a()->shortcutProblem(), std::nullopt);
        settings(Shortcut::ctrlOptionS, true);
        QCOMPARE(a()->shortcutProblem(),
                 QStringLiteral("Another app already uses Ctrl Alt S. Pick a different shortcut."));
        settings(Shortcut::off, true);
        QCOMPARE(a()->shortcutProblem(), std::nullopt);
    }

    void panelKeys() {
        settings(Shortcut::off, true);
        m_shell->applicationDidFinishLaunching();
        m_shell->open(false);
        KeyPanel *panel = m_shell->panel();
        QVERIFY(QTest::qWaitForWindowExposed(panel, HvnTest::deadlineMs()));
        QWidget *field = m_shell->view()->inputBar()->findChild<QPlainTextEdit *>();
        QTRY_VERIFY(field->hasFocus());
        a()->setTab(PanelTab::todos);
        QTest::keyClick(panel, Qt::Key_N, Qt::ControlModifier);
        QCOMPARE(a()->tab(), PanelTab::ask);
        QTest::keyClick(field, Qt::Key_C, Qt::ControlModifier | Qt::AltModifier);
        QVERIFY(panel->isVisible());
        QTest::keyClick(field, Qt::Key_Escape, Qt::ShiftModifier);
        QVERIFY(!panel->isVisible());
        m_shell->open(false);
        QTest::keyClick(panel, Qt::Key_W, Qt::ControlModifier);
        QVERIFY(!panel->isVisible());
        // Keys in other windows pass untouched.
        QWidget other;
        other.show();
        int settingsOpened = 0;
        m_shell->setSettingsOpener([&] { ++settingsOpened; });
        QTest::keyClick(&other, Qt::Key_Comma, Qt::ControlModifier);
        QCOMPARE(settingsOpened, 0);
        m_shell->open(false);
        QTest::keyClick(panel, Qt::Key_Comma, Qt::ControlModifier);
        QCOMPARE(settingsOpened, 1);
    }

    // The top bar drags the panel by its empty part; a press on a tab only selects the tab.
    void topBarDragsThePanel() {
        settings(Shortcut::off, true);
        m_shell->applicationDidFinishLaunching();
        m_shell->open(false);
        KeyPanel *panel = m_shell->panel();
        QVERIFY(QTest::qWaitForWindowExposed(panel, HvnTest::deadlineMs()));
        const QRect start = panel->geometry();
        TopBar *bar = m_shell->view()->topBar();
        // Step by step, letting the press reach the panel.
        const auto drag = [](QPoint from, QPoint by) {
            const auto to = [](QPoint p) {
                return xdotool({"mousemove", QString::number(p.x()), QString::number(p.y())});
            };
            if (!to(from) || !xdotool({"mousedown", "1"})) return false;
            QTest::qWait(200);
            for (int step = 1; step <= 4; ++step) {
                if (!to(from + by * step / 4)) return false;
                QTest::qWait(50);
            }
            return xdotool({"mouseup", "1"});
        };
        // Between the To-dos tab and the settings button.
        const QPoint empty = bar->mapToGlobal(QPoint(bar->width() / 2, bar->height() / 2));
        QVERIFY(drag(empty, QPoint(-60, 50)));
        QTRY_VERIFY(panel->geometry().topLeft() != start.topLeft());
        QTRY_COMPARE(onScreen(panel).topLeft(), start.topLeft() + QPoint(-60, 50));
        QTRY_COMPARE(m_shell->topY(), start.top() + 50);

        const QRect moved = panel->geometry();
        QWidget *todos = bar->todosTab();
        QVERIFY(drag(todos->mapToGlobal(todos->rect().center()), QPoint(4, 3)));
        QTRY_COMPARE(a()->tab(), PanelTab::todos);
        QTest::qWait(100);
        QCOMPARE(panel->geometry().topLeft(), moved.topLeft());
    }

    // Opening the panel while it is up starts afresh where it stands.
    void openingAVisiblePanelKeepsItsPlace() {
        settings(Shortcut::off, true);
        m_shell->applicationDidFinishLaunching();
        m_shell->open(false);
        KeyPanel *panel = m_shell->panel();
        QVERIFY(QTest::qWaitForWindowExposed(panel, HvnTest::deadlineMs()));
        panel->move(panel->x() + 70, panel->y() + 30);
        QTRY_COMPARE(m_shell->topY(), panel->y());
        const QPoint there = panel->pos();
        a()->setMessages({ChatMessage(ChatMessage::Role::user, QStringLiteral("Hi"))});
        a()->setTab(PanelTab::todos);
        const int tick = a()->focusTick();
        m_shell->open(false);
        QVERIFY(a()->messages().isEmpty());
        QCOMPARE(a()->tab(), PanelTab::ask);
        QCOMPARE(a()->focusTick(), tick + 1);
        QTest::qWait(100);
        QCOMPARE(panel->pos(), there);
        // Hidden and opened again, it goes back to its place.
        m_shell->hide();
        m_shell->open(false);
        QTRY_COMPARE(panel->geometry(), expectedPlace(panel->height()));
    }

    void panelGrowsDownFromItsKeptTop() {
        settings(Shortcut::off, true);
        m_shell->applicationDidFinishLaunching();
        m_shell->open(false);
        KeyPanel *panel = m_shell->panel();
        QVERIFY(QTest::qWaitForWindowExposed(panel, HvnTest::deadlineMs()));
        // A drag moves the top.
        panel->move(panel->x() - 50, panel->y() + 40);
        QTRY_COMPARE(m_shell->topY(), panel->y());
        const int top = panel->y();
        QWidget *grow = new QWidget;
        grow->setFixedHeight(200);
        m_shell->view()->setTodoList(grow);
        a()->setTab(PanelTab::todos);
        QTRY_COMPARE(panel->y(), top);
        // Past the bottom the top moves up, 8 above the bottom of the work area; the kept top stays.
        const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
        const int bottom = work.bottom() + 1 - 8;
        grow->setFixedHeight(bottom - top - 100);
        QTRY_COMPARE(panel->geometry().bottom() + 1, bottom);
        QVERIFY(panel->y() < top);
        QCOMPARE(m_shell->topY(), top);
        // Taller than the work area leaves: the panel takes what there is, and no more.
        grow->setFixedHeight(work.height());
        const QRect whole(panel->x(), work.top(), 600, bottom - work.top());
        QVERIFY(settlesAt(panel, whole));
        QCOMPARE(m_shell->topY(), top);
        // Smaller again, it goes back down to where the user put it.
        grow->setFixedHeight(100);
        QTRY_COMPARE(panel->y(), top);
        QTRY_COMPARE(onScreen(panel).top(), top);
    }

    // The window manager reports a move of the shell's own late, after the panel has grown on: it
    // goes back to where it belongs now, whole on the screen, and the kept top stays.
    void lateReportOfAnOwnMove_data() {
        QTest::addColumn<bool>("firstOfMany");
        QTest::newRow("the kept top") << false;
        QTest::newRow("the first of many moves up") << true;
    }

    void lateReportOfAnOwnMove() {
        QFETCH(bool, firstOfMany);
        settings(Shortcut::off, true);
        m_shell->applicationDidFinishLaunching();
        m_shell->open(false);
        KeyPanel *panel = m_shell->panel();
        QVERIFY(QTest::qWaitForWindowExposed(panel, HvnTest::deadlineMs()));
        const int top = m_shell->topY();
        QTRY_COMPARE(panel->y(), top);
        const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
        const int bottom = work.bottom() + 1 - 8;
        QWidget *grow = new QWidget;
        grow->setFixedHeight(100);
        m_shell->view()->setTodoList(grow);
        a()->setTab(PanelTab::todos);
        QTRY_COMPARE(panel->y(), top);
        // Just past the room below the top, then taller step by step: each step moves the panel up.
        // What the panel adds to the list: its bars take more than 200 points, and a panel not yet
        // grown to the list (531 tall here) is shorter than the list and that.
        grow->setFixedHeight(400);
        QTRY_VERIFY(panel->height() > grow->height() + 200);
        const int chrome = panel->height() - grow->height();
        grow->setFixedHeight(bottom - top - chrome + 8);
        const int firstUp = top - 8;
        QTRY_COMPARE(panel->y(), firstUp);
        int movesUp = 0;
        for (int y = firstUp - 8; y >= work.top(); y -= 8, ++movesUp) {
            grow->setFixedHeight(grow->height() + 8);
            QTRY_COMPARE(panel->y(), y);
        }
        QVERIFY(movesUp > 8);
        grow->setFixedHeight(work.height());
        const QRect whole(panel->x(), work.top(), 600, bottom - work.top());
        QVERIFY(settlesAt(panel, whole));

        panel->move(panel->x(), firstOfMany ? firstUp : top);
        QVERIFY(settlesAt(panel, whole));
        QCOMPARE(m_shell->topY(), top);
    }

    // A long answer, its to-dos and the To-dos tab, reopening and asking again: whatever the panel
    // shows, the window stays whole inside the work area, and goes back to its top once it can.
    void panelStaysInsideTheWorkArea() {
        settings(Shortcut::off, false);
        xdotool({"mousemove", "400", "300"});
        m_shell->applicationDidFinishLaunching();
        KeyPanel *panel = m_shell->panel();
        QVERIFY(QTest::qWaitForWindowExposed(panel, HvnTest::deadlineMs()));
        const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
        const QRect inside = work.adjusted(0, 0, 0, -8);
        const int top = expectedPlace(0).top();
        QImage picture(640, 400, QImage::Format_RGB32);
        picture.fill(Qt::white);
        const ScreenLook look{picture,
                              QStringLiteral("Notes"),
                              QStringLiteral("Essay"),
                              std::nullopt,
                              false,
                              {QStringLiteral("Essay due Friday")},
                              {}};
        QStringList answer{QStringLiteral("- Read chapter 7"), QStringLiteral("- Finish the worksheet"),
                           QStringLiteral("- Study for the quiz")};
        for (int i = 1; i <= 57; ++i)
            answer << QStringLiteral("Line %1 of a long answer about the cell.").arg(i);
        const auto chat = [&] {
            a()->setLook(look);
            a()->assignUseScreen(true);
            a()->setMessages({ChatMessage(ChatMessage::Role::user, QStringLiteral("Make to-dos")),
                              ChatMessage(ChatMessage::Role::assistant, answer.join('\n'), std::nullopt, true,
                                          false, true)});
        };
        // Settled where it should be: inside, at its kept top when it fits below it, at the bottom
        // limit when not, and the window system agrees.
        const auto settled = [&](const char *step) {
            QTest::qWait(150);
            QTRY_VERIFY2(inside.contains(panel->geometry()), step);
            const bool fits = panel->height() <= inside.bottom() + 1 - top;
            const int wanted = fits ? top : inside.bottom() + 1 - panel->height();
            QTRY_VERIFY2(panel->y() == wanted, step);
            QVERIFY2(settlesAt(panel, panel->geometry()), step);
            QCOMPARE(m_shell->topY(), top);
            // Nothing is cut off: the conversation gives way, and the footer ends inside the panel.
            QWidget *footer = m_shell->view()->footer();
            if (a()->tab() == PanelTab::ask)
                QVERIFY2(footer->mapTo(panel, QPoint(0, footer->height())).y() <= panel->height(), step);
        };
        const QList<std::pair<const char *, std::function<void()>>> steps{
            {"long answer", chat},
            {"To-dos tab, after adding its to-dos",
             [&] {
                 auto *add =
                     m_shell->view()->conversation()->findChild<SmallButton *>(QStringLiteral("addTodos"));
                 QVERIFY(add);
                 add->click();
                 QCOMPARE(a()->data().todos.size(), 3);
                 m_shell->view()->topBar()->todosTab()->click();
             }},
            {"opened again while shown", [&] { m_shell->open(false); }},
            {"asked again", chat},
            {"hidden and opened, long answer",
             [&] {
                 m_shell->hide();
                 m_shell->open(false);
                 chat();
             }},
            {"new chat", [&] { m_shell->view()->topBar()->newChat()->click(); }},
        };
        for (const auto &[step, act] : steps) {
            act();
            if (step == steps.first().first) {
                // Taller than the room below its top: pushed up, with the top kept for later. The
                // answer grows the panel over several layout passes, later still on a busy machine:
                // settled only once it has.
                QTRY_VERIFY2(panel->height() > inside.bottom() + 1 - top, step);
            }
            settled(step);
            if (QTest::currentTestFailed()) return;
        }
    }

    // A click on the top bar, or a press that moves less than the drag distance, is a click: the
    // panel stays, and keys still reach it.
    void clickOnTheTopBarStaysAClick_data() {
        QTest::addColumn<QPoint>("wobble");
        QTest::addColumn<QString>("key");
        QTest::newRow("click, Esc") << QPoint() << QStringLiteral("Escape");
        QTest::newRow("click, Ctrl+W") << QPoint() << QStringLiteral("ctrl+w");
        QTest::newRow("wobble, Esc") << QPoint(3, 2) << QStringLiteral("Escape");
    }
    void clickOnTheTopBarStaysAClick() {
        QFETCH(QPoint, wobble);
        QFETCH(QString, key);
        settings(Shortcut::off, true);
        m_shell->applicationDidFinishLaunching();
        m_shell->open(false);
        KeyPanel *panel = m_shell->panel();
        QVERIFY(QTest::qWaitForWindowExposed(panel, HvnTest::deadlineMs()));
        QTRY_VERIFY(panel->isActiveWindow());
        TopBar *bar = m_shell->view()->topBar();
        const QPoint empty = bar->mapToGlobal(QPoint(bar->width() / 2, bar->height() / 2));
        const QRect before = onScreen(panel);
        QVERIFY(xdotool({"mousemove", QString::number(empty.x()), QString::number(empty.y())}));
        if (wobble.isNull()) {
            // As quick as a user's click: the button is up before the panel has seen it go down.
            QVERIFY(xdotool({"click", "1"}));
        } else {
            QVERIFY(xdotool({"mousedown", "1"}));
            QTest::qWait(100);
            const QPoint to = empty + wobble;
            QVERIFY(xdotool({"mousemove", QString::number(to.x()), QString::number(to.y())}));
            QTest::qWait(100);
            QVERIFY(xdotool({"mouseup", "1"}));
        }
        QTest::qWait(150);
        // The pointer goes on without the button: nothing follows it.
        QVERIFY(xdotool({"mousemove", QString::number(empty.x() - 90), QString::number(empty.y() + 70)}));
        QTest::qWait(200);
        QCOMPARE(onScreen(panel).topLeft(), before.topLeft());
        QVERIFY(xdotool({"key", key}));
        QTRY_VERIFY(!panel->isVisible());
    }

    // A reminder shown by the notification server on the test's bus, answered there: "Mark Done"
    // marks the to-do done without the panel, a click opens the To-dos tab, and responses about
    // anything but an open to-do of this tool change nothing.
    void reminderResponsesFromTheNotificationServer_data() {
        QTest::addColumn<QString>("about");
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("done");
        QTest::addColumn<bool>("opens");
        const QString click = Platform::NotificationResponse::defaultAction;
        QTest::newRow("Mark Done") << "to-do" << Notify::doneAction << true << false;
        QTest::newRow("click") << "to-do" << click << false << true;
        QTest::newRow("Mark Done of a deleted to-do") << "deleted" << Notify::doneAction << false << false;
        QTest::newRow("click on a deleted to-do") << "deleted" << click << false << false;
        QTest::newRow("homework reminder") << "homework" << click << false << false;
    }
    void reminderResponsesFromTheNotificationServer() {
        QFETCH(QString, about);
        QFETCH(QString, action);
        QFETCH(bool, done);
        QFETCH(bool, opens);
        Platform::NotificationScheduler &scheduler = Platform::NotificationScheduler::shared();
        m_now = QDateTime(QDate(2026, 10, 5), QTime(15, 0));
        scheduler.setClock([this] { return m_now; });
        scheduler.removePrefixed(QString());
        settings(Shortcut::off, true);
        a()->addTodo(QStringLiteral("Essay"), std::nullopt, m_now.addSecs(600));
        a()->addTodo(QStringLiteral("Sentinel"));
        const QUuid essay = a()->data().todos.at(0).id;
        const QUuid sentinel = a()->data().todos.at(1).id;

        // A new run of the tool holds the reminder again at launch.
        scheduler.removePrefixed(QString());
        m_shell = std::make_unique<AppDelegate>();
        m_shell->applicationDidFinishLaunching();
        QCOMPARE(scheduler.pending().size(), 1);
        QCOMPARE(scheduler.pending().at(0).identifier, Notify::identifier(essay));

        Platform::Sandbox::setOn(false);
        const auto sandboxBack = qScopeGuard([] { Platform::Sandbox::setOn(true); });
        const qsizetype before = m_server.calls().size();
        m_now = m_now.addSecs(601);
        scheduler.recheck();
        QTRY_COMPARE_WITH_TIMEOUT(m_server.calls().size(), before + 1, 5000);
        const QJsonObject shown = m_server.calls().last().toObject();
        QCOMPARE(shown.value("summary").toString(), QStringLiteral("To-do"));
        QCOMPARE(shown.value("body").toString(), QStringLiteral("Essay"));
        QVERIFY(shown.value("actions").toVariant().toStringList().contains(Notify::doneAction));
        QVERIFY(shown.value("actions").toVariant().toStringList().contains(QStringLiteral("Mark Done")));
        uint id = uint(shown.value("id").toDouble());

        if (about == QStringLiteral("deleted")) a()->deleteTodo(essay);
        if (about == QStringLiteral("homework")) {
            Platform::NotificationRequest homework;
            homework.identifier = QStringLiteral("bq-hw-1");
            homework.title = QStringLiteral("Homework");
            id = QCoro::waitFor(Platform::Notifications::shared().show(homework));
            QVERIFY(id > 0);
        }
        m_server.invoke(id, action);
        if (opens) {
            QTRY_VERIFY(m_shell->panel() && m_shell->panel()->isVisible());
            QCOMPARE(a()->tab(), PanelTab::todos);
        } else {
            // Responses are handled in the order they come: once a later one has acted, this one has too.
            Platform::NotificationRequest later;
            later.identifier = Notify::identifier(sentinel);
            later.title = QStringLiteral("To-do");
            later.category = Notify::category;
            const uint laterId = QCoro::waitFor(Platform::Notifications::shared().show(later));
            m_server.invoke(laterId, Notify::doneAction);
            QTRY_VERIFY(a()->data().todos.last().done);
            QVERIFY(!m_shell->panel());
        }
        if (about == QStringLiteral("deleted"))
            QCOMPARE(a()->data().todos.size(), 1); // the sentinel alone: nothing came back
        else
            QCOMPARE(a()->data().todos.at(0).done, done);
        scheduler.setClock(nullptr);
    }
};

QTEST_MAIN(TstGlintaraShell)
#include "tst_glintara_shell.moc"
