// The hub's tray item on a private session bus: with a StatusNotifierWatcher (a small one here,
// speaking the real interface) the item is served on the bus with the countdown as XAyatanaLabel
// and the menu as com.canonical.dbusmenu; without one, the plain tray icon.
#include "main/Hub/Hub.h"
#include "main/Hub/HubMenuBar.h"
#include "main/Hub/StatusNotifierItem.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusPendingCall>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QMenu>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QTest>

using namespace Halvenor;

// The watcher side of the protocol: panels learn about items through it.
class TestWatcher : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
public:
    QStringList items;
public slots:
    Q_SCRIPTABLE void RegisterStatusNotifierItem(const QString &service) { items << service; }
};

class TstHubTray : public QObject {
    Q_OBJECT
    QDBusConnection m_reader =
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("reader"));
    QDBusConnection m_watcherBus =
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("watcher"));
    TestWatcher m_watcher;
    QList<HubPage> m_opened;
    HubMenuBar *m_bar = nullptr;

    // The item's own connection answers on this thread, so every call waits in the event loop.
    QDBusMessage call(const QString &path, const QString &iface, const QString &member,
                      const QVariantList &args) {
        QDBusMessage m =
            QDBusMessage::createMethodCall(m_bar->statusNotifierItem()->serviceName(), path, iface, member);
        m.setArguments(args);
        QDBusPendingCall pending = m_reader.asyncCall(m, 5000);
        QDeadlineTimer deadline(6000);
        while (!pending.isFinished() && !deadline.hasExpired())
            QTest::qWait(5);
        return pending.reply();
    }
    QVariant property(const QString &name) {
        const QDBusMessage r =
            call(StatusNotifierItem::itemPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                 QStringLiteral("Get"), {QStringLiteral("org.kde.StatusNotifierItem"), name});
        return r.arguments().value(0).value<QDBusVariant>().variant();
    }
    struct Node {
        int id = 0;
        QVariantMap props;
        QList<Node> children;
    };
    static Node readNode(const QDBusArgument &arg) {
        Node n;
        arg.beginStructure();
        arg >> n.id >> n.props;
        arg.beginArray();
        while (!arg.atEnd()) {
            QDBusVariant v;
            arg >> v;
            n.children << readNode(v.variant().value<QDBusArgument>());
        }
        arg.endArray();
        arg.endStructure();
        return n;
    }
    Node layout() {
        const QDBusMessage r = call(StatusNotifierItem::menuPath, QStringLiteral("com.canonical.dbusmenu"),
                                    QStringLiteral("GetLayout"), {0, -1, QStringList()});
        return readNode(r.arguments().value(1).value<QDBusArgument>());
    }
    static QStringList labels(const Node &root) {
        QStringList out;
        for (const Node &c : root.children)
            out << (c.props.value("type").toString() == "separator" ? QStringLiteral("—")
                                                                    : c.props.value("label").toString());
        return out;
    }

private slots:
    void withoutHostThePlainTrayIcon() {
        QVERIFY(!StatusNotifierItem::hostAvailable());
        HubMenuBar bar(Hub::shared(), [](HubPage) {});
        bar.start();
        QVERIFY(bar.item());
        QVERIFY(!bar.statusNotifierItem());
        bar.setTitle(QStringLiteral(" Geometry · 12m"));
        QVERIFY(bar.item()->toolTip().startsWith(QStringLiteral("Geometry · 12m\n")));
    }

    void withHostTheItemIsServed() {
        QVERIFY(m_watcherBus.registerObject(QStringLiteral("/StatusNotifierWatcher"), &m_watcher,
                                            QDBusConnection::ExportScriptableSlots));
        QVERIFY(m_watcherBus.registerService(QStringLiteral("org.kde.StatusNotifierWatcher")));
        QVERIFY(StatusNotifierItem::hostAvailable());
        m_bar = new HubMenuBar(
            Hub::shared(), [this](HubPage p) { m_opened << p; }, this);
        m_bar->bellquillMenu = m_bar->inkwrenMenu = m_bar->glintaraMenu = [](QWidget *) {
            auto *m = new QMenu;
            m->addAction(QStringLiteral("Tool entry"));
            return m;
        };
        m_bar->start();
        QVERIFY(!m_bar->item());
        QVERIFY(m_bar->statusNotifierItem());
        QTRY_COMPARE(m_watcher.items, QStringList{m_bar->statusNotifierItem()->serviceName()});
        QCOMPARE(property("Id").toString(), QStringLiteral("halvenor"));
        QCOMPARE(property("Menu").value<QDBusObjectPath>().path(), QStringLiteral("/MenuBar"));
        QCOMPARE(property("XAyatanaLabel").toString(), QString()); // the logo alone until a countdown
    }

    void labelIsTheCountdown() {
        QSignalSpy changed(m_bar, &HubMenuBar::titleChanged);
        m_bar->setTitle(QStringLiteral(" Geometry · 12m"));
        QCOMPARE(property("XAyatanaLabel").toString(), QStringLiteral(" Geometry · 12m"));
        m_bar->setTitle(QStringLiteral(" Geometry · 12m"));
        QCOMPARE(changed.count(), 1); // the same title changes nothing
        m_bar->setTitle(QString());
        QCOMPARE(property("XAyatanaLabel").toString(), QString());
    }

    void exportedMenu_data() {
        QTest::addColumn<int>("bits");
        for (int bits = 7; bits >= 0; --bits)
            QTest::addRow("school %d mail %d screen %d", bits >> 2 & 1, bits >> 1 & 1, bits & 1) << bits;
    }
    void exportedMenu() {
        QFETCH(int, bits);
        Hub &hub = Hub::shared();
        hub.set(HubPage::calendar, bits & 4);
        hub.set(HubPage::email, bits & 2);
        hub.set(HubPage::screen, bits & 1);
        QStringList items{"Open Halvenor", "—"};
        if (bits & 4) items << "Bellquill";
        if (bits & 2) items << "Inkwren";
        if (bits & 1) items << "Glintara";
        items << "—"
              << "Settings…"
              << "Check for Updates…"
              << "—"
              << "Quit Halvenor";
        const Node root = layout();
        QCOMPARE(labels(root), items);
        for (const Node &c : root.children)
            if (c.props.contains("children-display")) QCOMPARE(labels(c), QStringList{"Tool entry"});
        // Hosts may ask for entries' properties by id as well.
        const QDBusMessage group =
            call(StatusNotifierItem::menuPath, QStringLiteral("com.canonical.dbusmenu"),
                 QStringLiteral("GetGroupProperties"),
                 {QVariant::fromValue(QList<int>{root.children.first().id}), QStringList()});
        const QDBusArgument list = group.arguments().value(0).value<QDBusArgument>();
        list.beginArray();
        int id = 0;
        QVariantMap props;
        list.beginStructure();
        list >> id >> props;
        list.endStructure();
        QCOMPARE(id, root.children.first().id);
        QCOMPARE(props.value("label").toString(), QStringLiteral("Open Halvenor"));
        // Without an updater its entry can't be chosen.
        QCOMPARE(root.children.at(items.indexOf("Check for Updates…")).props.value("enabled", true).toBool(),
                 false);
    }

    void clicksReachTheHub() {
        const Node root = layout();
        const int settings = root.children.at(labels(root).indexOf("Settings…")).id;
        m_opened.clear();
        call(StatusNotifierItem::menuPath, QStringLiteral("com.canonical.dbusmenu"), QStringLiteral("Event"),
             {settings, QStringLiteral("clicked"), QVariant::fromValue(QDBusVariant(0)), 0u});
        QTRY_COMPARE(m_opened, QList<HubPage>{HubPage::settings});

        // Left click: the pop-up, at the place the host gives; a second click closes it.
        call(StatusNotifierItem::itemPath, QStringLiteral("org.kde.StatusNotifierItem"),
             QStringLiteral("Activate"), {300, 0});
        QTRY_VERIFY(m_bar->dropdown()->isShown());
        call(StatusNotifierItem::itemPath, QStringLiteral("org.kde.StatusNotifierItem"),
             QStringLiteral("Activate"), {300, 0});
        QTRY_VERIFY(!m_bar->dropdown()->isShown());
    }
};

QTEST_MAIN(TstHubTray)
#include "tst_hub_tray.moc"
