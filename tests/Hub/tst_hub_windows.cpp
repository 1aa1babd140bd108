// The app's windows as a desktop's window manager (openbox on Xvfb) treats them, with the tray item
// served to a test StatusNotifierWatcher on a private bus and another program (xmessage) beside the
// app: the pop-up that a host's click opens closes as a menu does; the screen tool's settings come up
// whole, above its always-on-top panel, with the keyboard; a drag of the panel past the screen's edge
// ends inside the work area. Input is real X input (xdotool through XTEST).
#include "Hub/TrayHost.h"
#include "Platform/Defaults.h"
#include "Platform/NotifyServerProcess.h"
#include "Platform/X11.h"
#include "ScreenKit/App/AppDelegate.h"
#include "ScreenKit/App/GlintaraTool.h"
#include "ScreenKit/App/KeyPanel.h"
#include "ScreenKit/Screens/IconButton.h"
#include "ScreenKit/Screens/PanelView.h"
#include "ScreenKit/Screens/SettingsView.h"
#include "ScreenKit/Screens/TopBar.h"
#include "ThemeKit/Dropdown/HVNDropdown.h"
#include "main/Hub/HubDelegate.h"
#include "main/Hub/HubMenuBar.h"
#include "main/Hub/HubWindow.h"
#include "main/Hub/StatusNotifierItem.h"
#include "main/Main/ScreenToolWiring.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

using namespace Halvenor;
namespace Glintara = ScreenKit::GlintaraTool;
namespace X11 = Platform::X11;

namespace {

bool xdotool(const QStringList &args) {
    QProcess p;
    p.start(QStringLiteral("xdotool"), args);
    return p.waitForFinished(10000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// xdotool's --sync waits for the pointer to move, which it doesn't when it is there already.
bool moveTo(QPoint at) {
    if (QCursor::pos() == at) return true;
    return xdotool({"mousemove", "--sync", QString::number(at.x()), QString::number(at.y())});
}

bool clickAt(QPoint at) {
    return moveTo(at) && xdotool({"click", "1"});
}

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

// The watcher side of the protocol: hosts learn about items through it.
class TestWatcher : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
public slots:
    Q_SCRIPTABLE void RegisterStatusNotifierItem(const QString &) {}
};

class TstHubWindows : public QObject {
    Q_OBJECT
    QTemporaryDir m_data;
    NotifyServerProcess m_server;
    QDBusConnection m_host =
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("host"));
    TestWatcher m_watcher;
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
        QDeadlineTimer deadline(10000);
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
    void openPanel() {
        Glintara::askWithoutScreen();
        QVERIFY(panel());
        QVERIFY(QTest::qWaitForWindowExposed(panel()));
        QTRY_VERIFY(panel()->isActiveWindow());
    }

private slots:
    void initTestCase() {
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        QVERIFY(!X11::windowList(X11::root(), "_NET_SUPPORTING_WM_CHECK").isEmpty());
        QVERIFY(QFile::copy(HVN_FIXTURES "/hub/data.json", m_data.filePath("data.json")));
        QFile::setPermissions(m_data.filePath("data.json"), QFile::ReadOwner | QFile::WriteOwner);
        qputenv("BQ_DATA_DIR", m_data.path().toLocal8Bit());
        // The screen tool knows the user already: no first-run panel, no look at the screen.
        QVERIFY(QDir().mkpath(m_data.filePath("glintara")));
        QFile screenData(m_data.filePath("glintara/data.json"));
        QVERIFY(screenData.open(QIODevice::WriteOnly));
        screenData.write(R"({"settings":{"welcomed":true,"look":"off","shortcut":"off"},"todos":[]})");
        screenData.close();
        qputenv("GT_DATA_DIR", m_data.filePath("glintara").toLocal8Bit());
        qputenv("IW_DATA_DIR", m_data.filePath("inkwren").toLocal8Bit());
        QVERIFY(m_server.start());

        // A host's watcher: the hub serves its item on the bus rather than in an XEmbed tray.
        QDBusConnection watcherBus =
            QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("watcher"));
        QVERIFY(watcherBus.registerObject(QStringLiteral("/StatusNotifierWatcher"), &m_watcher,
                                          QDBusConnection::ExportScriptableSlots));
        QVERIFY(watcherBus.registerService(QStringLiteral("org.kde.StatusNotifierWatcher")));

        wireScreenTool();
        m_delegate = new HubDelegate;
        QCOMPARE(m_delegate->launch(), std::nullopt);
        QVERIFY(bar()->statusNotifierItem());
        QVERIFY(QTest::qWaitForWindowExposed(m_delegate->window()));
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
        QTest::newRow("the item activated again") << "toggle";
    }
    void trayPopupCloses() {
        QFETCH(QString, how);
        openPopup();
        if (how == "escape") {
            QVERIFY(xdotool({"key", "Escape"}));
        } else if (how == "other") {
            QVERIFY(clickAt(frameOf(m_otherWindow).center()));
        } else if (how == "hub") {
            HubWindow *hub = m_delegate->window();
            const QRect popup = dropdown()->frameForTest().value_or(QRect());
            // A corner of the hub clear of the pop-up.
            QPoint at = hub->mapToGlobal(QPoint(hub->width() - 30, hub->height() - 30));
            if (popup.contains(at)) at = hub->mapToGlobal(QPoint(30, hub->height() - 30));
            QVERIFY(!popup.contains(at));
            QVERIFY(clickAt(at));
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
        QVERIFY(clickAt(frameOf(m_otherWindow).center()));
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
        QVERIFY(QTest::qWaitForWindowExposed(window));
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
};

QTEST_MAIN(TstHubWindows)
#include "tst_hub_windows.moc"
