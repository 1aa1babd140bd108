// The tray item of the app as a student starts it: the real program on a fresh home folder (nothing
// stored), under X on a private session bus, with a panel whose StatusNotifierWatcher comes after the
// app (as at a login) or before it, and then restarts. An XEmbed tray of the test's own stands for
// the older kind of panel, which shows the plain icon. Everything is read as a host reads it: the
// item and its menu over D-Bus, the windows from X.
#include "Hub/TrayHost.h"
#include "Hub/TrayPanel.h"
#include "Platform/X11.h"
#include "servers/Deadline.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QGuiApplication>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <xcb/xcb.h>

namespace X11 = Platform::X11;
using Node = TrayHost::MenuNode;

namespace {

const QString itemPath = QStringLiteral("/StatusNotifierItem");
const QString menuPath = QStringLiteral("/MenuBar");
const QString itemInterface = QStringLiteral("org.kde.StatusNotifierItem");
const QString menuInterface = QStringLiteral("com.canonical.dbusmenu");

// The app's top-level windows on screen with that title (no window manager: children of the root).
QList<quint32> shownWindows(const QString &title) {
    QList<quint32> out;
    for (quint32 w : X11::children(X11::root()))
        if (X11::isViewable(w) && X11::title(w) == title) out << w;
    return out;
}

// What a window manager sends when the user closes a window.
void askToClose(quint32 window) {
    xcb_client_message_event_t m{};
    m.response_type = XCB_CLIENT_MESSAGE;
    m.format = 32;
    m.window = window;
    m.type = X11::atom("WM_PROTOCOLS");
    m.data.data32[0] = X11::atom("WM_DELETE_WINDOW");
    m.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(X11::connection(), 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char *>(&m));
    xcb_flush(X11::connection());
}

QStringList labels(const Node &menu) {
    QStringList out;
    for (const Node &c : menu.children)
        out << (c.props.value("type").toString() == "separator" ? QStringLiteral("—") : c.label());
    return out;
}

// IconPixmap: (width, height, ARGB32 bytes) for each size.
struct Pixmap {
    int width = 0;
    int height = 0;
    QByteArray data;
};
QList<Pixmap> pixmaps(const QVariant &value) {
    QList<Pixmap> out;
    const QDBusArgument arg = value.value<QDBusArgument>();
    arg.beginArray();
    while (!arg.atEnd()) {
        Pixmap p;
        arg.beginStructure();
        arg >> p.width >> p.height >> p.data;
        arg.endStructure();
        out << p;
    }
    arg.endArray();
    return out;
}

} // namespace

class TstHubTrayStart : public QObject {
    Q_OBJECT
    QDBusConnection m_host =
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("host"));

    QDBusMessage call(const QString &service, const QString &path, const QString &iface,
                      const QString &member, const QVariantList &args) {
        return TrayHost::call(m_host, service, path, iface, member, args, HvnTest::deadlineMs());
    }
    // The menu as a host shows it: told it is about to open, then read whole.
    Node menu(const QString &service) {
        call(service, menuPath, menuInterface, QStringLiteral("AboutToShow"), {0});
        const QDBusMessage layout =
            call(service, menuPath, menuInterface, QStringLiteral("GetLayout"), {0, -1, QStringList()});
        if (layout.type() != QDBusMessage::ReplyMessage) return {};
        return TrayHost::menuLayout(layout);
    }
    void click(const QString &service, int entry) {
        const QDBusMessage reply =
            call(service, menuPath, menuInterface, QStringLiteral("Event"),
                 {entry, QStringLiteral("clicked"), QVariant::fromValue(QDBusVariant(0)), 0u});
        QCOMPARE(reply.type(), QDBusMessage::ReplyMessage);
    }

private slots:
    void initTestCase() {
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        QVERIFY(m_host.isConnected());
    }

    // The panel's watcher after the app (the app is up with its plain icon first), or before it;
    // then the panel restarts. The item registers with each watcher; its properties and menu read
    // right, and its entries work each time; the plain icon stands in only while no watcher runs.
    // Quit in the menu ends the app cleanly.
    void itemFollowsThePanel_data() {
        QTest::addColumn<bool>("panelFirst");
        QTest::newRow("panel after the app") << false;
        QTest::newRow("panel first") << true;
    }
    void itemFollowsThePanel() {
        QFETCH(bool, panelFirst);
        TrayHost::Panel panel;
        QVERIFY(panel.tray.start());

        // A home folder with nothing in it, as on a student's first start.
        QTemporaryDir home;
        QVERIFY(home.isValid());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral(".config")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral(".local/share")));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral(".cache")));
        env.insert(QStringLiteral("XDG_STATE_HOME"), home.filePath(QStringLiteral(".local/state")));
        for (const char *name : {"BQ_DATA_DIR", "IW_DATA_DIR", "GT_DATA_DIR"})
            env.remove(QString::fromLatin1(name));
        // A Saturday evening: the school the app starts with has nothing to count down to.
        env.insert(QStringLiteral("BQ_FAKE_NOW"), QStringLiteral("2026-10-17 19:00"));

        if (panelFirst) QVERIFY(panel.startWatcher());
        QProcess app;
        app.setProcessEnvironment(env);
        app.setProcessChannelMode(QProcess::ForwardedChannels);
        app.start(QStringLiteral(HVN_APP), {});
        const auto ended = qScopeGuard([&] {
            if (app.state() == QProcess::NotRunning) return;
            app.kill();
            app.waitForFinished();
        });
        QVERIFY(app.waitForStarted(HvnTest::deadlineMs()));

        // Up: the hub window on screen, as a first start shows it.
        QTRY_COMPARE(shownWindows(QStringLiteral("Halvenor")).size(), 1);
        if (!panelFirst) {
            // The plain icon in the older tray, and then the panel's watcher comes.
            QTRY_COMPARE(panel.tray.shownIcons().size(), 1);
            QVERIFY(panel.startWatcher());
        }

        // Chosen in the menu of each watcher's run in turn; each brings the hub window back.
        const QStringList entries{QStringLiteral("Settings…"), QStringLiteral("Open Halvenor")};
        for (const QString &entry : entries) {
            QTRY_COMPARE(panel.watcher()->items.size(), 1);
            const QString service = panel.watcher()->items.first();
            QVERIFY(panel.tray.shownIcons().isEmpty());

            const QDBusMessage all =
                call(service, itemPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                     QStringLiteral("GetAll"), {itemInterface});
            QCOMPARE(all.type(), QDBusMessage::ReplyMessage);
            const QVariantMap props = qdbus_cast<QVariantMap>(all.arguments().value(0));
            QCOMPARE(props.value("Id").toString(), QStringLiteral("halvenor"));
            QCOMPARE(props.value("Title").toString(), QStringLiteral("Halvenor"));
            QCOMPARE(props.value("Status").toString(), QStringLiteral("Active"));
            QCOMPARE(qdbus_cast<QDBusObjectPath>(props.value("Menu")).path(), menuPath);
            // Out of school hours: no countdown beside the logo.
            QVERIFY(props.contains("XAyatanaLabel"));
            QCOMPARE(props.value("XAyatanaLabel").toString(), QString());
            // No icon name, so the logo's pixels, whole at each size.
            QCOMPARE(props.value("IconName").toString(), QString());
            const QList<Pixmap> icons = pixmaps(props.value("IconPixmap"));
            QVERIFY(!icons.isEmpty());
            for (const Pixmap &p : icons) {
                QVERIFY(p.width > 0 && p.height > 0);
                QCOMPARE(p.data.size(), p.width * p.height * 4);
            }

            // The real tools' submenus, each with entries of its own.
            const Node root = menu(service);
            QCOMPARE(labels(root), (QStringList{"Open Halvenor", "—", "Bellquill", "Inkwren", "Glintara", "—",
                                                "Settings…", "Check for Updates…", "—", "Quit Halvenor"}));
            for (const QString &tool : {"Bellquill", "Inkwren", "Glintara"}) {
                const Node &sub = root.children.at(labels(root).indexOf(tool));
                QCOMPARE(sub.props.value("children-display").toString(), QStringLiteral("submenu"));
                QVERIFY2(!labels(sub).isEmpty() && !labels(sub).first().isEmpty(), qPrintable(tool));
            }

            // Closed by the student, then asked for from the menu: back on screen.
            for (quint32 w : shownWindows(QStringLiteral("Halvenor")))
                askToClose(w);
            QTRY_VERIFY(shownWindows(QStringLiteral("Halvenor")).isEmpty());
            click(service, root.children.at(labels(root).indexOf(entry)).id);
            QTRY_COMPARE(shownWindows(QStringLiteral("Halvenor")).size(), 1);

            // A click on the item: the pop-up; a second click closes it.
            for (int shown : {1, 0}) {
                QCOMPARE(call(service, itemPath, itemInterface, QStringLiteral("Activate"), {300, 0}).type(),
                         QDBusMessage::ReplyMessage);
                QTRY_COMPARE(shownWindows(QStringLiteral("Halvenor pop-up")).size(), shown);
            }
            QCOMPARE(panel.watcher()->items, QStringList{service}); // told once

            if (&entry == &entries.last()) break;
            // The panel restarts: the plain icon stands in until the next watcher comes.
            panel.stopWatcher();
            QTRY_COMPARE(panel.tray.shownIcons().size(), 1);
            QVERIFY(panel.startWatcher());
        }
        QVERIFY2(panel.bothShown.isEmpty(), qPrintable(panel.bothShown.join(QLatin1String("; "))));

        // Quit from the menu: the app ends on its own, cleanly.
        const QString service = panel.watcher()->items.first();
        const Node root = menu(service);
        click(service, root.children.at(labels(root).indexOf(QStringLiteral("Quit Halvenor"))).id);
        QVERIFY(app.waitForFinished(HvnTest::deadlineMs()));
        QCOMPARE(app.exitStatus(), QProcess::NormalExit);
        QCOMPARE(app.exitCode(), 0);
    }
};

QTEST_MAIN(TstHubTrayStart)
#include "tst_hub_tray_start.moc"
