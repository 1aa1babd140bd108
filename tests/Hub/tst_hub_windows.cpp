// The app's windows as a desktop's window manager (openbox on Xvfb) treats them, with the tray item
// served to a test StatusNotifierWatcher on a private bus and another program (xmessage) beside the
// app: the pop-up that a host's click opens closes as a menu does; the screen tool's settings come up
// whole, above its always-on-top panel, with the keyboard; a drag of the panel past the screen's edge
// ends inside the work area. Input is real X input (xdotool through XTEST).
#include "Hub/AppData.h"
#include "Hub/TrayHost.h"
#include "Platform/Defaults.h"
#include "Platform/NotificationRequest.h"
#include "Platform/NotificationResponse.h"
#include "Platform/Notifications.h"
#include "Platform/NotifyServerProcess.h"
#include "Platform/X11.h"
#include "ScreenKit/App/AppDelegate.h"
#include "ScreenKit/App/GlintaraTool.h"
#include "ScreenKit/App/KeyPanel.h"
#include "ScreenKit/Core/Assistant.h"
#include "ScreenKit/Core/ChatMessage.h"
#include "ScreenKit/Screens/IconButton.h"
#include "ScreenKit/Screens/InputBar.h"
#include "ScreenKit/Screens/PanelView.h"
#include "ScreenKit/Screens/SettingsView.h"
#include "ScreenKit/Screens/TopBar.h"
#include "ThemeKit/Dropdown/HVNDropdown.h"
#include "ThemeKit/Pointer.h"
#include "main/Hub/HubDelegate.h"
#include "main/Hub/HubMenuBar.h"
#include "main/Hub/HubWindow.h"
#include "main/Hub/StatusNotifierItem.h"
#include "main/Main/ScreenToolWiring.h"
#include "main/Updater/UpdateView.h"
#include "main/Updater/Updater.h"
#include "servers/Deadline.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCoroTask>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

using namespace Halvenor;
namespace Glintara = ScreenKit::GlintaraTool;
namespace X11 = Platform::X11;

namespace {

using Pointer::clickAt;
using Pointer::moveTo;
using Pointer::xdotool;

quint32 activeWindow() {
    return X11::windowList(X11::root(), "_NET_ACTIVE_WINDOW").value(0);
}

// The window manager's frame of a client window, on the screen.
QRect frameOf(quint32 window) {
    return X11::rootGeometry(X11::topLevel(window)).value_or(QRect());
}

// Windows of this process stacked above `window` whose frames overlap its frame, by title.
QStringList coveredBy(quint32 window) {
    const QList<quint32> stack = X11::windowList(X11::root(), "_NET_CLIENT_LIST_STACKING");
    const qsizetype at = stack.indexOf(window);
    if (at < 0) return {QStringLiteral("(not managed)")};
    const QRect frame = frameOf(window);
    QStringList above;
    for (qsizetype i = at + 1; i < stack.size(); ++i) {
        if (X11::cardinal(stack[i], "_NET_WM_PID") != quint32(QCoreApplication::applicationPid())) continue;
        if (X11::isViewable(stack[i]) && frameOf(stack[i]).intersects(frame)) above << X11::title(stack[i]);
    }
    return above;
}

bool isIconic(quint32 window) {
    return X11::isIconic(window) ||
           X11::atomList(window, "_NET_WM_STATE").contains(X11::atom("_NET_WM_STATE_HIDDEN"));
}

std::optional<quint32> desktopOf(quint32 window) {
    return X11::cardinal(window, "_NET_WM_DESKTOP");
}

std::optional<quint32> currentDesktop() {
    return X11::cardinal(X11::root(), "_NET_CURRENT_DESKTOP");
}

// Whether the window is there for the user: mapped, Normal, not hidden, on the desktop in view.
QString missing(quint32 window) {
    QStringList out;
    if (!X11::isViewable(window)) out << QStringLiteral("not mapped");
    if (X11::isIconic(window)) out << QStringLiteral("WM_STATE Iconic");
    if (X11::atomList(window, "_NET_WM_STATE").contains(X11::atom("_NET_WM_STATE_HIDDEN")))
        out << QStringLiteral("_NET_WM_STATE_HIDDEN");
    if (X11::atomList(window, "_NET_WM_STATE").contains(X11::atom("_NET_WM_STATE_DEMANDS_ATTENTION")))
        out << QStringLiteral("_NET_WM_STATE_DEMANDS_ATTENTION");
    const std::optional<quint32> desktop = desktopOf(window);
    if (desktop && *desktop != 0xFFFFFFFF && desktop != currentDesktop())
        out << QStringLiteral("on desktop %1").arg(*desktop);
    if (activeWindow() != window) out << QStringLiteral("not active");
    return out.join(QStringLiteral(", "));
}

// The title-bar buttons a window offers: those its Motif hints ask a window manager to draw (as most
// do) that the window manager (openbox) also allows it.
QStringList titleButtons(quint32 window) {
    const QList<quint32> actions = X11::atomList(window, "_NET_WM_ALLOWED_ACTIONS");
    const auto allows = [&](const char *action) { return actions.contains(X11::atom(action)); };
    QList<quint32> motif; // xprop prints "_MOTIF_WM_HINTS(_MOTIF_WM_HINTS) = 0x3, 0x3e, 0x7e, 0x0, 0x0"
    const QString hints = Pointer::output({"xprop", "-id", QString::number(window), "_MOTIF_WM_HINTS"});
    for (const QString &v : hints.section(QLatin1Char('='), 1).split(QLatin1Char(','), Qt::SkipEmptyParts))
        motif << v.trimmed().toUInt(nullptr, 0);
    // flags, functions, decorations; bit 0 of either set means "all but those named".
    const auto bit = [&](int field, quint32 flag, quint32 mask) {
        if (motif.size() < 3 || !(motif[0] & flag)) return true;
        return (motif[field] & 1) ? !(motif[field] & mask) : bool(motif[field] & mask);
    };
    QStringList out;
    if (allows("_NET_WM_ACTION_MINIMIZE") && bit(2, 2, 1u << 5) && bit(1, 1, 1u << 3)) out << "minimize";
    if (allows("_NET_WM_ACTION_MAXIMIZE_HORZ") && allows("_NET_WM_ACTION_MAXIMIZE_VERT") &&
        bit(2, 2, 1u << 6) && bit(1, 1, 1u << 4))
        out << "maximize";
    if (allows("_NET_WM_ACTION_CLOSE") && bit(1, 1, 1u << 5)) out << "close";
    return out;
}

QWidget *windowTitled(const QString &title) {
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->windowTitle() == title) return w;
    return nullptr;
}

QWidget *settingsWindow() {
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->findChild<ScreenKit::SettingsView *>()) return w;
    return nullptr;
}

ScreenKit::KeyPanel *panel() {
    ScreenKit::AppDelegate *tool = Glintara::notifications();
    return tool ? tool->panel() : nullptr;
}

} // namespace

class TstHubWindows : public QObject {
    Q_OBJECT
    QTemporaryDir m_data;
    NotifyServerProcess m_server;
    QDBusConnection m_host =
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("host"));
    TrayHost::Watcher m_watcher;
    HubDelegate *m_delegate = nullptr;
    QProcess m_other;
    quint32 m_otherWindow = 0;

    HubMenuBar *bar() const { return m_delegate->menuBar(); }
    ThemeKit::HVNDropdown *dropdown() const { return bar()->dropdown(); }

    QDBusMessage call(const QString &path, const QString &iface, const QString &member,
                      const QVariantList &args) {
        return TrayHost::call(m_host, bar()->statusNotifierItem()->serviceName(), path, iface, member, args,
                              10000);
    }
    void activateItem() {
        call(StatusNotifierItem::itemPath, QStringLiteral("org.kde.StatusNotifierItem"),
             QStringLiteral("Activate"), {600, 0});
    }
    // A click in the other program, brought above the app's windows first (a window of the app
    // raised since may cover it).
    bool clickOnOther() {
        return xdotool({"windowraise", QString::number(m_otherWindow)}) &&
               QTest::qWaitFor([&] { return coveredBy(m_otherWindow).isEmpty(); }, HvnTest::deadlineMs()) &&
               clickAt(frameOf(m_otherWindow).center());
    }
    // The exported menu's entry at a path of labels, as a host reads it; 0 when there is none.
    int entryId(const QStringList &labels) {
        const QDBusMessage r = call(StatusNotifierItem::menuPath, QStringLiteral("com.canonical.dbusmenu"),
                                    QStringLiteral("GetLayout"), {0, -1, QStringList()});
        TrayHost::MenuNode node = TrayHost::menuLayout(r);
        for (const QString &label : labels) {
            const auto it = std::find_if(node.children.cbegin(), node.children.cend(),
                                         [&](const TrayHost::MenuNode &c) { return c.label() == label; });
            if (it == node.children.cend()) return 0;
            node = *it;
        }
        return node.id;
    }
    void chooseInTray(const QStringList &labels) {
        const int id = entryId(labels);
        QVERIFY2(id, qPrintable(labels.join(" > ")));
        call(StatusNotifierItem::menuPath, QStringLiteral("com.canonical.dbusmenu"), QStringLiteral("Event"),
             {id, QStringLiteral("clicked"), QVariant::fromValue(QDBusVariant(0)), 0u});
    }
    void openPopup() {
        if (dropdown()->isShown()) dropdown()->close();
        // Right after an outside click closed it, a click on the item only ends that click.
        QDeadlineTimer deadline(HvnTest::deadlineMs());
        for (activateItem(); !dropdown()->isShown() && !deadline.hasExpired(); activateItem())
            QTest::qWait(100);
        QVERIFY(dropdown()->isShown());
        QPointer<QWidget> view = dropdown()->viewForTest();
        QVERIFY(view);
        QTRY_VERIFY(view && view->window()->isActiveWindow());
    }
    void closeSettings() {
        if (QWidget *w = settingsWindow()) w->close();
        QTRY_VERIFY(!settingsWindow());
    }
    // The shortcut on a key the stock openbox leaves free.
    void useShortcut() {
        ScreenKit::Assistant *a = Glintara::notifications()->a();
        ScreenKit::Settings settings = a->data().settings;
        settings.shortcut = ScreenKit::Shortcut::ctrlOptionS;
        a->setSettings(settings);
        QCOMPARE(a->shortcutProblem(), std::nullopt);
    }
    // Once the panel is hidden, Qt is let see the keyboard leave it: a panel shown again before that
    // has the keyboard with the window manager but is no active window for Qt.
    void panelGone() {
        QTRY_VERIFY(!panel()->isVisible());
        QTRY_VERIFY(QGuiApplication::focusWindow() != panel()->windowHandle());
    }
    void openPanel() {
        Glintara::askWithoutScreen();
        QVERIFY(panel());
        QVERIFY(QTest::qWaitForWindowExposed(panel(), HvnTest::deadlineMs()));
        QTRY_VERIFY(panel()->isActiveWindow());
    }

    uint notify(const QString &identifier) {
        Platform::NotificationRequest request;
        request.identifier = identifier;
        request.title = QStringLiteral("Reminder");
        return QCoro::waitFor(Platform::Notifications::shared().show(request));
    }
    // The window of that name the app shows now, if any.
    QWidget *shown(const QString &window) {
        if (window == "hub") return m_delegate->window();
        if (window == "screen") return settingsWindow();
        return windowTitled(QStringLiteral("Inkwren Settings"));
    }
    // Asks for a window of the app the way a row names, and waits until the app has it shown.
    QWidget *askFor(const QString &window, const QString &how) {
        if (window == "hub") {
            if (how == "tray open after a click") {
                // The host's menu is another program's: the click that chose the entry was there.
                clickOnOther();
                chooseInTray({QStringLiteral("Open Halvenor")});
            } else if (how == "tray open") {
                chooseInTray({QStringLiteral("Open Halvenor")});
            } else if (how == "tray settings") {
                chooseInTray({QStringLiteral("Settings…")});
            } else if (how == "plain tray") {
                // The plain tray icon's menu is built as the item's is: its entry, chosen.
                QMenu menu;
                bar()->buildMenu(&menu);
                for (QAction *a : menu.actions())
                    if (a->text() == QStringLiteral("Open Halvenor")) a->trigger();
            } else if (how == "notification") {
                m_server.invoke(notify(QStringLiteral("bq-hw-E621E1F8-C36C-495A-93FC-0C247A3E6E5F")),
                                Platform::NotificationResponse::defaultAction);
            } else if (how == "second start") {
                QProcess second;
                second.start(QStringLiteral(HVN_APP), QStringList());
                if (!second.waitForFinished(HvnTest::deadlineMs()) || second.exitCode() != 0) {
                    qWarning("the second copy didn't hand over: %s",
                             second.readAllStandardError().constData());
                    return nullptr;
                }
            }
            if (!QTest::qWaitFor(
                    [&] { return bool(m_delegate->window() && m_delegate->window()->isVisible()); },
                    HvnTest::deadlineMs()))
                return nullptr;
            return m_delegate->window();
        }
        if (window == "screen") {
            if (how == "gear") {
                openPanel();
                QWidget *gear = Glintara::notifications()->view()->topBar()->settings();
                clickAt(gear->mapToGlobal(gear->rect().center()));
            } else if (how == "key") {
                openPanel();
                xdotool({"key", "ctrl+comma"});
            } else {
                chooseInTray({QStringLiteral("Glintara"), QStringLiteral("Settings…")});
            }
            if (!QTest::qWaitFor([&] { return bool(settingsWindow()); }, HvnTest::deadlineMs()))
                return nullptr;
            return settingsWindow();
        }
        if (how == "tray sort") {
            chooseInTray({QStringLiteral("Inkwren"), QStringLiteral("Sort & Clean Inbox…")});
            if (!QTest::qWaitFor([&] { return bool(windowTitled(QStringLiteral("Sort & Clean Inbox"))); },
                                 HvnTest::deadlineMs()))
                return nullptr;
            return windowTitled(QStringLiteral("Sort & Clean Inbox"));
        }
        chooseInTray({QStringLiteral("Inkwren"), QStringLiteral("Settings…")});
        if (!QTest::qWaitFor([&] { return bool(windowTitled(QStringLiteral("Inkwren Settings"))); },
                             HvnTest::deadlineMs()))
            return nullptr;
        return windowTitled(QStringLiteral("Inkwren Settings"));
    }

private slots:
    void initTestCase() {
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        QVERIFY(!X11::windowList(X11::root(), "_NET_SUPPORTING_WM_CHECK").isEmpty());
        // The screen tool knows the user already: no first-run panel, no look at the screen.
        QVERIFY(AppData::prepare(
            m_data, R"({"settings":{"welcomed":true,"look":"off","shortcut":"off"},"todos":[]})"));
        QVERIFY(m_server.start());

        // A host's watcher: the hub serves its item on the bus rather than in an XEmbed tray.
        QVERIFY(m_watcher.serveOn(
            QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("watcher"))));

        wireScreenTool();
        m_delegate = new HubDelegate;
        QCOMPARE(m_delegate->launch(), std::nullopt);
        QVERIFY(bar()->statusNotifierItem());
        QVERIFY(QTest::qWaitForWindowExposed(m_delegate->window(), HvnTest::deadlineMs()));
        QVERIFY(Glintara::isRunning());

        // Another program, away from where the app's windows come up (the mail tool's first card
        // stands in the bottom right-hand corner).
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        m_other.start(
            QStringLiteral("xmessage"),
            {"-geometry", QStringLiteral("240x80+20+%1").arg(screen.height() - 120), "Another program"});
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                for (quint32 w : X11::windowList(X11::root(), "_NET_CLIENT_LIST"))
                    if (X11::className(w) == QStringLiteral("Xmessage")) m_otherWindow = w;
                return m_otherWindow != 0;
            }(),
            10000);
        QTRY_VERIFY(X11::isViewable(m_otherWindow));
    }
    void cleanupTestCase() {
        delete m_delegate;
        if (m_other.state() != QProcess::NotRunning) {
            m_other.kill();
            m_other.waitForFinished(5000);
        }
    }
    void cleanup() {
        if (m_delegate) dropdown()->close();
    }

    // However the pop-up goes, it is opened as a host opens it: the item's Activate on the bus.
    void trayPopupCloses_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("Escape") << "escape";
        QTest::newRow("click on another program") << "other";
        QTest::newRow("click on the hub") << "hub";
        QTest::newRow("another window made active") << "activate";
        QTest::newRow("the hub window made active") << "activate hub";
        QTest::newRow("the item activated again") << "toggle";
    }
    void trayPopupCloses() {
        QFETCH(QString, how);
        openPopup();
        if (how == "escape") {
            QVERIFY(xdotool({"key", "Escape"}));
        } else if (how == "other") {
            QVERIFY(clickOnOther());
        } else if (how == "hub") {
            HubWindow *hub = m_delegate->window();
            const QRect popup = dropdown()->frameForTest().value_or(QRect());
            // A corner of the hub clear of the pop-up.
            QPoint at = hub->mapToGlobal(QPoint(hub->width() - 30, hub->height() - 30));
            if (popup.contains(at)) at = hub->mapToGlobal(QPoint(30, hub->height() - 30));
            QVERIFY(!popup.contains(at));
            QVERIFY(clickAt(at));
        } else if (how == "activate hub") {
            // As the window manager's Alt+Tab or a pager does: the keyboard moves to the hub.
            const quint32 hub = quint32(m_delegate->window()->winId());
            QVERIFY(xdotool({"windowactivate", QString::number(hub)}));
            QTRY_COMPARE(activeWindow(), hub);
        } else if (how == "activate") {
            QVERIFY(xdotool({"windowactivate", QString::number(m_otherWindow)}));
            QTRY_COMPARE(activeWindow(), m_otherWindow);
        } else {
            activateItem();
        }
        QTRY_VERIFY(!dropdown()->isShown());
    }

    // A click in another program (as on the host's panel) closes the pop-up; the host's Activate for
    // that same click must not open it again at once.
    void outsideClickOnTheItemLeavesItClosed() {
        openPopup();
        QVERIFY(clickOnOther());
        activateItem();
        QTRY_COMPARE(activeWindow(), m_otherWindow);
        QTRY_VERIFY(!dropdown()->isShown());
        // A later click opens it again.
        QTest::qWait(400);
        activateItem();
        QTRY_VERIFY(dropdown()->isShown());
    }

    // Wherever the settings are asked for, while the always-on-top panel is up: the settings window
    // is whole in front of the app's other windows, has the keyboard, and takes a real click.
    void settingsComeUpInFront_data() {
        QTest::addColumn<QString>("from");
        QTest::newRow("panel's gear") << "gear";
        QTest::newRow("Ctrl+, in the panel") << "key";
        QTest::newRow("tray, while another program is in front") << "tray";
    }
    void settingsComeUpInFront() {
        QFETCH(QString, from);
        closeSettings();
        openPanel();
        if (from == "gear") {
            QWidget *gear = Glintara::notifications()->view()->topBar()->settings();
            QVERIFY(clickAt(gear->mapToGlobal(gear->rect().center())));
        } else if (from == "key") {
            QVERIFY(xdotool({"key", "ctrl+comma"}));
        } else {
            QVERIFY(xdotool({"windowactivate", QString::number(m_otherWindow)}));
            QTRY_COMPARE(activeWindow(), m_otherWindow);
            chooseInTray({QStringLiteral("Glintara"), QStringLiteral("Settings…")});
        }
        QWidget *window = nullptr;
        QTRY_VERIFY((window = settingsWindow()));
        QVERIFY(QTest::qWaitForWindowExposed(window, HvnTest::deadlineMs()));
        QVERIFY(panel()->isVisible());
        const quint32 id = quint32(window->winId());
        QTRY_COMPARE(activeWindow(), id);
        QTRY_VERIFY(window->isActiveWindow());
        QTRY_VERIFY2(coveredBy(id).isEmpty(), qPrintable(coveredBy(id).join(QStringLiteral(", "))));

        QComboBox *picker = window->findChild<ScreenKit::SettingsView *>()->shortcutPicker();
        QVERIFY(clickAt(picker->mapToGlobal(picker->rect().center())));
        QTRY_VERIFY(picker->view()->isVisible());
        picker->hidePopup();
        closeSettings();
    }

    // The top bar dragged down past the screen's bottom edge: once the button comes up the panel is
    // whole inside the work area, also as the window system has it.
    void dragPastTheScreenEndsInside() {
        closeSettings();
        openPanel();
        ScreenKit::KeyPanel *p = panel();
        ScreenKit::TopBar *topBar = Glintara::notifications()->view()->topBar();
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
        const QRect start = p->geometry();
        const QPoint from = topBar->mapToGlobal(QPoint(topBar->width() / 2, topBar->height() / 2));
        const QPoint to(from.x(), screen.bottom());
        QVERIFY(moveTo(from));
        QVERIFY(xdotool({"mousedown", "1"}));
        QTRY_VERIFY(QGuiApplication::mouseButtons() & Qt::LeftButton);
        for (int step = 1; step <= 8; ++step) {
            const QPoint at = from + (to - from) * step / 8;
            QVERIFY(moveTo(at));
            QTRY_COMPARE(QCursor::pos(), at);
        }
        // The panel followed the pointer past the edge before the button came up.
        QTRY_VERIFY(p->geometry().bottom() > screen.bottom());
        QVERIFY(xdotool({"mouseup", "1"}));
        QTRY_VERIFY2(work.contains(p->geometry()), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                                  .arg(p->geometry().x())
                                                                  .arg(p->geometry().y())
                                                                  .arg(p->width())
                                                                  .arg(p->height())));
        QTRY_VERIFY(work.contains(X11::rootGeometry(quint32(p->winId())).value_or(QRect())));
        QVERIFY(p->y() > start.y());
        // It keeps where it landed: the top that growing keeps is the one on screen.
        QTRY_COMPARE(Glintara::notifications()->topY(), p->y());
    }

    // A window the user minimised (or left on another desktop), asked for again each way the app
    // offers: it comes back mapped, Normal, on the desktop in view, and with the keyboard.
    void askedForWindowComesBack_data() {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("left");
        const QString here = QStringLiteral("minimised");
        const QString away = QStringLiteral("on another desktop");
        const QString both = QStringLiteral("minimised on another desktop");
        QTest::newRow("hub, tray's Open Halvenor") << "hub"
                                                   << "tray open" << here;
        QTest::newRow("hub, tray's Open Halvenor right after a click elsewhere")
            << "hub"
            << "tray open after a click" << here;
        QTest::newRow("hub, tray's Settings…") << "hub"
                                               << "tray settings" << here;
        QTest::newRow("hub, plain tray icon's menu") << "hub"
                                                     << "plain tray" << here;
        QTest::newRow("hub, a notification") << "hub"
                                             << "notification" << here;
        QTest::newRow("hub, the app started again") << "hub"
                                                    << "second start" << here;
        QTest::newRow("hub on another desktop, tray") << "hub"
                                                      << "tray open" << away;
        QTest::newRow("hub minimised on another desktop, tray's Open Halvenor") << "hub"
                                                                                << "tray open" << both;
        QTest::newRow("hub minimised on another desktop, tray's Settings…") << "hub"
                                                                            << "tray settings" << both;
        QTest::newRow("hub minimised on another desktop, a notification") << "hub"
                                                                          << "notification" << both;
        QTest::newRow("hub minimised on another desktop, the app started again") << "hub"
                                                                                 << "second start" << both;
        QTest::newRow("screen settings, panel's gear") << "screen"
                                                       << "gear" << here;
        QTest::newRow("screen settings, Ctrl+,") << "screen"
                                                 << "key" << here;
        QTest::newRow("screen settings, tray") << "screen"
                                               << "tray" << here;
        QTest::newRow("screen settings on another desktop, tray") << "screen"
                                                                  << "tray" << away;
        QTest::newRow("screen settings minimised on another desktop, tray") << "screen"
                                                                            << "tray" << both;
        QTest::newRow("screen settings minimised on another desktop, panel's gear") << "screen"
                                                                                    << "gear" << both;
        QTest::newRow("mail settings, tray") << "mail"
                                             << "tray" << here;
        QTest::newRow("mail settings minimised on another desktop, tray") << "mail"
                                                                          << "tray" << both;
    }
    void askedForWindowComesBack() {
        QFETCH(QString, window);
        QFETCH(QString, how);
        QFETCH(QString, left);
        const bool otherDesktop = left != QStringLiteral("minimised");
        const bool minimised = left != QStringLiteral("on another desktop");
        if (otherDesktop && X11::cardinal(X11::root(), "_NET_NUMBER_OF_DESKTOPS").value_or(1) < 2)
            QSKIP("the window manager keeps one desktop");
        // Closed first, so that the answer to the first ask can't be taken for the second's.
        if (QWidget *open = shown(window)) open->close();
        QTRY_VERIFY(!shown(window));
        QPointer<QWidget> w = askFor(window, how);
        QVERIFY(w);
        QVERIFY(QTest::qWaitForWindowExposed(w, HvnTest::deadlineMs()));
        const quint32 id = quint32(w->winId());
        QTRY_VERIFY2(missing(id).isEmpty(), qPrintable(missing(id)));

        if (otherDesktop) {
            QVERIFY(xdotool({"set_desktop_for_window", QString::number(id), "1"}));
            QTRY_COMPARE(desktopOf(id), std::optional<quint32>(1));
        }
        if (otherDesktop && minimised) {
            // Minimised where it is, and the student back on the first desktop.
            QVERIFY(xdotool({"set_desktop", "1"}));
            QTRY_COMPARE(currentDesktop(), std::optional<quint32>(1));
            QTRY_VERIFY(X11::isViewable(id));
        }
        if (minimised) {
            QVERIFY(xdotool({"windowminimize", QString::number(id)}));
            QTRY_VERIFY(isIconic(id));
        }
        if (otherDesktop && minimised) {
            QVERIFY(xdotool({"set_desktop", "0"}));
            QTRY_COMPARE(currentDesktop(), std::optional<quint32>(0));
        }
        QTRY_VERIFY(!X11::isViewable(id));

        QCOMPARE(askFor(window, how), w.data());
        QTRY_VERIFY2(missing(id).isEmpty(), qPrintable(missing(id)));
        QTRY_VERIFY(w->isActiveWindow());
        QVERIFY(!(w->windowState() & Qt::WindowMinimized));
        if (window != "hub") w->close();
    }

    // A panel the window manager minimised (openbox offers it) counts as not shown: the shortcut
    // brings it back. However it came back, it is up, has the keyboard and stays on top: a click on
    // the hub doesn't cover it.
    void minimisedPanelComesBack_data() {
        QTest::addColumn<QStringList>("steps");
        QTest::newRow("the shortcut") << QStringList{"minimise", "shortcut shows"};
        QTest::newRow("the shortcut twice")
            << QStringList{"minimise", "shortcut shows", "shortcut hides", "shortcut shows"};
        QTest::newRow("the shortcut, minimised again, the window manager's restore")
            << QStringList{"minimise", "shortcut shows", "minimise", "restore"};
        QTest::newRow("the shortcut three times, minimised, the window manager's restore") << QStringList{
            "minimise", "shortcut shows", "shortcut hides", "shortcut shows", "minimise", "restore"};
        QTest::newRow("the window manager's restore") << QStringList{"minimise", "restore"};
        QTest::newRow("the app's Ask Without the Screen")
            << QStringList{"minimise", "open", "minimise", "open"};
    }
    void minimisedPanelComesBack() {
        QFETCH(QStringList, steps);
        closeSettings();
        useShortcut();
        openPanel();
        ScreenKit::KeyPanel *p = panel();
        const quint32 id = quint32(p->winId());
        const auto up = [&] { return p->isVisible() && missing(id).isEmpty(); };
        for (const QString &step : steps) {
            if (step == "minimise") {
                QVERIFY(xdotool({"windowminimize", QString::number(id)}));
                // Seen by Qt too: until then what it says of the keyboard is from before.
                QTRY_VERIFY2(isIconic(id) && !X11::isViewable(id) && p->isMinimized(), qPrintable(step));
            } else if (step == "shortcut hides") {
                QVERIFY(xdotool({"key", "ctrl+alt+s"}));
                QTRY_VERIFY2(!p->isVisible() && !X11::isViewable(id), qPrintable(step));
                panelGone();
            } else {
                if (step == "shortcut shows") QVERIFY(xdotool({"key", "ctrl+alt+s"}));
                if (step == "restore") QVERIFY(xdotool({"windowactivate", QString::number(id)}));
                if (step == "open") Glintara::askWithoutScreen();
                QTRY_VERIFY2(up(), qPrintable(step + ": " + (p->isVisible() ? missing(id) : "hidden")));
                // Qt asks for the keyboard again once it has read that the panel is mapped: a
                // minimise before that request is out is undone by it.
                QTRY_VERIFY2(p->isActiveWindow(), qPrintable(step));
            }
        }
        QVERIFY(X11::atomList(id, "_NET_WM_STATE").contains(X11::atom("_NET_WM_STATE_ABOVE")));
        // Qt asks for the keyboard once it has seen the panel mapped: that request is out too.
        QTRY_VERIFY(p->isActiveWindow());
        // The hub under the panel, clicked where the panel leaves it bare.
        HubWindow *hub = m_delegate->window();
        const quint32 hubId = quint32(hub->winId());
        QVERIFY(frameOf(hubId).intersects(frameOf(id)));
        QPoint bare;
        for (const QPoint at : {QPoint(hub->width() / 2, hub->height() - 30), QPoint(30, hub->height() - 30),
                                QPoint(hub->width() - 30, hub->height() - 30), QPoint(30, 30)})
            if (bare.isNull() && !frameOf(id).contains(hub->mapToGlobal(at))) bare = hub->mapToGlobal(at);
        QVERIFY(!bare.isNull());
        QVERIFY(clickAt(bare));
        QTRY_COMPARE(activeWindow(), hubId);
        QVERIFY2(coveredBy(id).isEmpty(), qPrintable(coveredBy(id).join(QStringLiteral(", "))));
        Glintara::notifications()->hide();
        panelGone();
    }

    // The shortcut pressed while the panel is up behind a window the student took brings it in front
    // with the keyboard and its conversation; pressed again, in front, it closes the panel.
    void shortcutBringsThePanelInFront_data() {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("how");
        QTest::newRow("behind the hub") << "hub"
                                        << "tray open";
        QTest::newRow("behind Glintara Settings") << "screen"
                                                  << "tray";
        QTest::newRow("behind Inkwren Settings") << "mail"
                                                 << "tray";
        QTest::newRow("behind another program") << "other"
                                                << "";
    }
    void shortcutBringsThePanelInFront() {
        QFETCH(QString, window);
        QFETCH(QString, how);
        closeSettings();
        useShortcut();
        openPanel();
        ScreenKit::KeyPanel *p = panel();
        const quint32 id = quint32(p->winId());
        ScreenKit::Assistant *a = Glintara::notifications()->a();
        a->ask(QStringLiteral("What is due this week?"));
        QTRY_VERIFY(a->messages().size() == 2 && !a->answering());
        const QList<ScreenKit::ChatMessage> chat = a->messages();
        QPointer<QWidget> w;
        quint32 taken = m_otherWindow;
        if (window == "other") {
            QVERIFY(xdotool({"windowactivate", QString::number(m_otherWindow)}));
        } else {
            w = askFor(window, how);
            QVERIFY(w);
            QVERIFY(QTest::qWaitForWindowExposed(w, HvnTest::deadlineMs()));
            taken = quint32(w->winId());
        }
        QTRY_COMPARE(activeWindow(), taken);
        QVERIFY(p->isVisible());
        QVERIFY(xdotool({"key", "ctrl+alt+s"}));
        QTRY_VERIFY2(missing(id).isEmpty(), qPrintable(missing(id)));
        QTRY_VERIFY2(coveredBy(id).isEmpty(), qPrintable(coveredBy(id).join(QStringLiteral(", "))));
        QTRY_VERIFY(p->isActiveWindow());
        QCOMPARE(a->messages().size(), chat.size());
        QCOMPARE(a->messages().first().text, chat.first().text);
        // In front with the keyboard: the shortcut closes it.
        QVERIFY(xdotool({"key", "ctrl+alt+s"}));
        panelGone();
        QVERIFY(a->messages().isEmpty());
        if (w && window != "hub") w->close();
        closeSettings();
    }

    // The settings stay on top only while the panel they came up in front of is up: once it goes,
    // a program the student activates comes up over them.
    void settingsDropStaysOnTopWithThePanel_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("the shortcut") << "shortcut";
        QTest::newRow("the panel minimised") << "minimise";
        QTest::newRow("the panel's close button") << "close";
    }
    void settingsDropStaysOnTopWithThePanel() {
        QFETCH(QString, how);
        closeSettings();
        useShortcut();
        QPointer<QWidget> settings = askFor("screen", "gear");
        QVERIFY(settings);
        const quint32 id = quint32(settings->winId());
        QTRY_COMPARE(activeWindow(), id);
        QTRY_VERIFY(settings->isActiveWindow());
        const auto above = [&] {
            return X11::atomList(id, "_NET_WM_STATE").contains(X11::atom("_NET_WM_STATE_ABOVE"));
        };
        QVERIFY(above());
        ScreenKit::KeyPanel *p = panel();
        if (how == "shortcut") {
            // Under its settings the shortcut brings the panel in front; in front, it closes it.
            QVERIFY(xdotool({"key", "ctrl+alt+s"}));
            QTRY_COMPARE(activeWindow(), quint32(p->winId()));
            QVERIFY(xdotool({"key", "ctrl+alt+s"}));
        } else if (how == "minimise") {
            QVERIFY(xdotool({"windowminimize", QString::number(p->winId())}));
        } else {
            QWidget *close = Glintara::notifications()->view()->topBar()->closeButton();
            const QPoint at = close->mapToGlobal(close->rect().center());
            // Where the settings lie over it, the student first clicks the panel where it shows.
            if (frameOf(id).contains(at)) {
                const QRect shows = p->frameGeometry().adjusted(8, 8, -8, -8);
                const QPoint bare = shows.left() < frameOf(id).left()
                                        ? QPoint(shows.left(), shows.center().y())
                                        : QPoint(shows.right(), shows.center().y());
                QVERIFY(!frameOf(id).contains(bare));
                QVERIFY(clickAt(bare));
                const auto panelInFront = [&] {
                    const QList<quint32> stack = X11::windowList(X11::root(), "_NET_CLIENT_LIST_STACKING");
                    return stack.indexOf(quint32(p->winId())) > stack.indexOf(id);
                };
                QTRY_VERIFY(panelInFront());
            }
            QVERIFY(clickAt(at));
        }
        QTRY_VERIFY(!X11::isViewable(quint32(p->winId())));
        QTRY_VERIFY(!above());
        QVERIFY(settings->isVisible());
        QVERIFY(xdotool({"windowactivate", QString::number(m_otherWindow)}));
        QTRY_COMPARE(activeWindow(), m_otherWindow);
        const auto stackedOver = [&] {
            const QList<quint32> stack = X11::windowList(X11::root(), "_NET_CLIENT_LIST_STACKING");
            return stack.indexOf(m_otherWindow) > stack.indexOf(id);
        };
        QTRY_VERIFY(stackedOver());
        Glintara::notifications()->hide();
        panelGone();
        closeSettings();
    }

    // Closed with the panel still up, the settings give the keyboard back to the panel and to the
    // control that had it; the next press of the shortcut then closes the panel.
    void closedSettingsGiveTheKeyboardBack_data() {
        QTest::addColumn<QString>("from");
        QTest::newRow("a click on the gear") << "click";
        QTest::newRow("Space on the gear") << "space";
        QTest::newRow("Ctrl+,") << "key";
    }
    void closedSettingsGiveTheKeyboardBack() {
        QFETCH(QString, from);
        closeSettings();
        useShortcut();
        openPanel();
        ScreenKit::KeyPanel *p = panel();
        QWidget *gear = Glintara::notifications()->view()->topBar()->settings();
        QWidget *field = Glintara::notifications()->view()->inputBar()->findChild<QPlainTextEdit *>();
        QTRY_COMPARE(QApplication::focusWidget(), field);
        QWidget *control = field;
        if (from == "click") {
            QVERIFY(clickAt(gear->mapToGlobal(gear->rect().center())));
        } else if (from == "space") {
            gear->setFocus(Qt::TabFocusReason);
            control = gear;
            QVERIFY(xdotool({"key", "space"}));
        } else {
            QVERIFY(xdotool({"key", "ctrl+comma"}));
        }
        QWidget *settings = nullptr;
        QTRY_VERIFY((settings = settingsWindow()));
        QTRY_COMPARE(activeWindow(), quint32(settings->winId()));
        QTRY_VERIFY(settings->isActiveWindow());
        // The window manager's Alt+F4.
        QVERIFY(xdotool({"key", "alt+F4"}));
        QTRY_VERIFY(!settingsWindow());
        QTRY_COMPARE(activeWindow(), quint32(p->winId()));
        QTRY_VERIFY(p->isActiveWindow());
        QTRY_COMPARE(QApplication::focusWidget(), control);
        QVERIFY(xdotool({"key", "ctrl+alt+s"}));
        panelGone();
    }

    // The title bar offers what works for the window: no maximise where the size is fixed.
    void titleBarButtons_data() {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QStringList>("buttons");
        const QStringList all = {"minimize", "maximize", "close"};
        QTest::newRow("hub") << "hub" << all;
        QTest::newRow("screen settings") << "screen" << QStringList{"minimize", "close"};
        QTest::newRow("mail settings") << "mail" << QStringList{"minimize", "close"};
        QTest::newRow("sort & clean") << "sort" << all;
    }
    void titleBarButtons() {
        QFETCH(QString, window);
        QFETCH(QStringList, buttons);
        QPointer<QWidget> w = askFor(window == "sort" ? "mail" : window, window == "sort"  ? "tray sort"
                                                                         : window == "hub" ? "tray open"
                                                                                           : "tray");
        QVERIFY(w);
        QVERIFY(QTest::qWaitForWindowExposed(w, HvnTest::deadlineMs()));
        const quint32 id = quint32(w->winId());
        QTRY_COMPARE(titleButtons(id), buttons);
        if (window != "hub") w->close();
    }

    // A window the student asks for while the screen tool's settings stand in front of its panel
    // comes up in front of them and takes the keyboard; the settings asked for again stand in front
    // of the panel once more.
    void askedForWindowInFrontOfTheSettings_data() {
        QTest::addColumn<QString>("window");
        QTest::newRow("hub, tray's Open Halvenor") << "hub";
        QTest::newRow("mail settings, tray") << "mail";
        QTest::newRow("sort & clean, tray") << "sort";
        QTest::newRow("update window") << "update";
    }
    void askedForWindowInFrontOfTheSettings() {
        QFETCH(QString, window);
        closeSettings();
        useShortcut();
        QPointer<QWidget> settings = askFor("screen", "gear");
        QVERIFY(settings);
        const quint32 settingsId = quint32(settings->winId());
        QTRY_COMPARE(activeWindow(), settingsId);
        QPointer<QWidget> w;
        if (window == "update") {
            Updater::shared().setState(UpdateState::upToDate());
            Updater::shared().showWindow();
            QTRY_VERIFY(w = [] {
                for (QWidget *top : QApplication::topLevelWidgets())
                    if (top->isVisible() && top->findChild<UpdateView *>()) return top;
                return static_cast<QWidget *>(nullptr);
            }());
        } else {
            w = askFor(window == "hub" ? "hub" : "mail", window == "hub"    ? "tray open"
                                                         : window == "sort" ? "tray sort"
                                                                            : "tray");
        }
        QVERIFY(w);
        QVERIFY(QTest::qWaitForWindowExposed(w, HvnTest::deadlineMs()));
        const quint32 id = quint32(w->winId());
        QVERIFY(frameOf(id).intersects(frameOf(settingsId)));
        QTRY_VERIFY2(missing(id).isEmpty(), qPrintable(missing(id)));
        QTRY_VERIFY2(!coveredBy(id).contains(QStringLiteral("Glintara Settings")),
                     qPrintable(coveredBy(id).join(QStringLiteral(", "))));
        QCOMPARE(askFor("screen", "gear"), settings.data());
        QTRY_COMPARE(activeWindow(), settingsId);
        QTRY_VERIFY2(coveredBy(settingsId).isEmpty(),
                     qPrintable(coveredBy(settingsId).join(QStringLiteral(", "))));
        if (window != "hub") w->close();
        Glintara::notifications()->hide();
        panelGone();
        closeSettings();
    }

    // Sort & Clean asked for while open comes forward as it is: the same window, with what the
    // student picked.
    void sortComesForwardAsItIs() {
        QPointer<QWidget> first = askFor("mail", "tray sort");
        QVERIFY(first);
        QVERIFY(QTest::qWaitForWindowExposed(first, HvnTest::deadlineMs()));
        QVERIFY(xdotool({"windowminimize", QString::number(first->winId())}));
        QTRY_VERIFY(isIconic(quint32(first->winId())));
        QCOMPARE(askFor("mail", "tray sort"), first.data());
        const quint32 id = quint32(first->winId());
        QTRY_VERIFY2(missing(id).isEmpty(), qPrintable(missing(id)));
        QVERIFY(first);
        first->close();
    }

    // Sort & Clean made as small as it goes still shows every line of its wrapped texts whole.
    void sortWholeAtItsLeastSize() {
        QPointer<QWidget> w = askFor("mail", "tray sort");
        QVERIFY(w);
        QVERIFY(QTest::qWaitForWindowExposed(w, HvnTest::deadlineMs()));
        // Its least size settles once its wrapped texts are laid out at their width, which a busy
        // machine may do after the window shows: it is asked again until the window has it on X too.
        const auto leastSize = [&] {
            if (w->size() != w->minimumSize()) w->resize(w->minimumSize());
            return w->size() == w->minimumSize() &&
                   X11::rootGeometry(quint32(w->winId())).value_or(QRect()).size() ==
                       w->minimumSize() * w->devicePixelRatio();
        };
        QVERIFY2(QTest::qWaitFor(leastSize, HvnTest::deadlineMs()),
                 qPrintable(QStringLiteral("%1x%2 where %3x%4 is the least")
                                .arg(w->width())
                                .arg(w->height())
                                .arg(w->minimumWidth())
                                .arg(w->minimumHeight())));
        int wrapped = 0;
        for (QLabel *label : w->findChildren<QLabel *>()) {
            if (!label->isVisible() || !label->wordWrap() || label->text().isEmpty()) continue;
            ++wrapped;
            QVERIFY2(label->height() >= label->heightForWidth(label->width()),
                     qPrintable(QStringLiteral("\"%1\": %2 px high, %3 needed at %4 px")
                                    .arg(label->text())
                                    .arg(label->height())
                                    .arg(label->heightForWidth(label->width()))
                                    .arg(label->width())));
        }
        QVERIFY(wrapped > 0);
        w->close();
    }
};

QTEST_MAIN(TstHubWindows)
#include "tst_hub_windows.moc"
