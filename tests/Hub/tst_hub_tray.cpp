// The hub's tray item on a private session bus: with a StatusNotifierWatcher (a small one here,
// speaking the real interface) the item is served on the bus with the countdown as XAyatanaLabel
// and the menu as com.canonical.dbusmenu; without one, the plain tray icon.
#include "CalendarKit/App/BellquillTool.h"
#include "Hub/TrayHost.h"
#include "Hub/TrayPanel.h"
#include "ThemeKit/Contrast.h"
#include "ThemeKit/HVN.h"
#include "ThemeKit/HVNStyle.h"
#include "ThemeKit/Pointer.h"
#include "ThemeKit/Theme.h"
#include "main/Hub/Hub.h"
#include "main/Hub/HubMenuBar.h"
#include "main/Hub/StatusNotifierItem.h"
#include "servers/Deadline.h"

#include <QApplication>
#include <QCursor>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMetaType>
#include <QDBusPendingCall>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QFile>
#include <QMenu>
#include <QPointer>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <memory>

using namespace Halvenor;

namespace {
using Pointer::xdotool;
// A translucent colour laid over an opaque one.
QColor over(const QColor &top, const QColor &below) {
    const double a = top.alphaF();
    return QColor::fromRgbF(top.redF() * a + below.redF() * (1 - a),
                            top.greenF() * a + below.greenF() * (1 - a),
                            top.blueF() * a + below.blueF() * (1 - a));
}
} // namespace
namespace Bellquill = CalendarKit::BellquillTool;

// One event of an EventGroup call: (id, event, data, time).
struct EventEntry {
    int id = 0;
    QString event;
    QDBusVariant data;
    uint time = 0;
};
Q_DECLARE_METATYPE(EventEntry)
QDBusArgument &operator<<(QDBusArgument &arg, const EventEntry &e) {
    arg.beginStructure();
    arg << e.id << e.event << e.data << e.time;
    arg.endStructure();
    return arg;
}
const QDBusArgument &operator>>(const QDBusArgument &arg, EventEntry &e) {
    arg.beginStructure();
    arg >> e.id >> e.event >> e.data >> e.time;
    arg.endStructure();
    return arg;
}

// What a host hears from the item's menu.
class MenuListener : public QObject {
    Q_OBJECT
public:
    QList<QDBusMessage> heard;
public slots:
    void signalled(const QDBusMessage &message) { heard << message; }
};

class TstHubTray : public QObject {
    Q_OBJECT
    QTemporaryDir m_data;
    MenuListener m_listener;
    // The school tool's menu as the fake gives it: a checkable entry whose state can change.
    bool m_lateStart = false;
    bool m_entryOutlived = false;
    QDBusConnection m_reader =
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("reader"));
    QDBusConnection m_watcherBus =
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("watcher"));
    TrayHost::Watcher m_watcher;
    QList<HubPage> m_opened;
    HubMenuBar *m_bar = nullptr;

    QDBusMessage call(const QString &path, const QString &iface, const QString &member,
                      const QVariantList &args) {
        return TrayHost::call(m_reader, m_bar->statusNotifierItem()->serviceName(), path, iface, member, args,
                              5000);
    }
    QVariant property(const QString &name) {
        const QDBusMessage r =
            call(StatusNotifierItem::itemPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                 QStringLiteral("Get"), {QStringLiteral("org.kde.StatusNotifierItem"), name});
        return r.arguments().value(0).value<QDBusVariant>().variant();
    }
    using Node = TrayHost::MenuNode;
    Node layout() {
        const QDBusMessage r = call(StatusNotifierItem::menuPath, QStringLiteral("com.canonical.dbusmenu"),
                                    QStringLiteral("GetLayout"), {0, -1, QStringList()});
        return TrayHost::menuLayout(r);
    }
    static QMenu *visibleMenu() {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *menu = qobject_cast<QMenu *>(w); menu && menu->isVisible()) return menu;
        return nullptr;
    }
    static QStringList labels(const Node &root) {
        QStringList out;
        for (const Node &c : root.children)
            out << (c.props.value("type").toString() == "separator" ? QStringLiteral("—")
                                                                    : c.props.value("label").toString());
        return out;
    }

private slots:
    void initTestCase() {
        qDBusRegisterMetaType<EventEntry>();
        qDBusRegisterMetaType<QList<EventEntry>>();
        // The fixture school, before anything reads the school tool's data (the pop-up does).
        QVERIFY(QFile::copy(HVN_FIXTURES "/hub/data.json", m_data.filePath("data.json")));
        QFile::setPermissions(m_data.filePath("data.json"), QFile::ReadOwner | QFile::WriteOwner);
        qputenv("BQ_DATA_DIR", m_data.path().toLocal8Bit());
    }
    void cleanup() { Hub::setAiToolsWorkForTest(true); }
    void withoutHostThePlainTrayIcon() {
        QVERIFY(!StatusNotifierItem::hostAvailable());
        HubMenuBar bar(Hub::shared(), [](HubPage) {});
        bar.start();
        QVERIFY(bar.item());
        QVERIFY(!bar.statusNotifierItem());
        bar.setTitle(QStringLiteral(" Geometry · 12m"));
        QVERIFY(bar.item()->toolTip().startsWith(QStringLiteral("Geometry · 12m\n")));
    }

    // A panel's watcher that comes after the app (a login starts both), then goes and comes again
    // (a panel restart): the item registers with each one, and what a host reads of it (its label,
    // its menu, its click) works each time. While no watcher runs, the plain icon stands in, in an
    // XEmbed tray; never both at once.
    void itemFollowsTheWatcher_data() {
        QTest::addColumn<bool>("watcherFirst");
        QTest::newRow("watcher after the app") << false;
        QTest::newRow("watcher first") << true;
    }
    void itemFollowsTheWatcher() {
        QFETCH(bool, watcherFirst);
        QVERIFY(!StatusNotifierItem::hostAvailable());
        TrayHost::Panel panel;
        QVERIFY(panel.tray.start());

        if (watcherFirst) QVERIFY(panel.startWatcher());
        QList<HubPage> opened;
        HubMenuBar bar(Hub::shared(), [&](HubPage p) { opened << p; });
        bar.start();
        bar.setTitle(QStringLiteral(" Geometry · 12m"));
        if (!watcherFirst) {
            // The app is up with its plain icon in the tray; then the panel's watcher comes.
            QTRY_COMPARE(panel.tray.shownIcons().size(), 1);
            QVERIFY(panel.startWatcher());
        }

        const QStringList titles{QStringLiteral(" Geometry · 12m"), QStringLiteral(" Lunch · 25m"),
                                 QStringLiteral(" Chemistry · 4m")};
        for (const QString &title : titles) {
            QTRY_VERIFY(!panel.watcher()->items.isEmpty());
            // The host knows the item by the name it registered.
            const QString service = panel.watcher()->items.last();
            QVERIFY(panel.tray.shownIcons().isEmpty());
            const QDBusMessage label = TrayHost::call(
                m_reader, service, StatusNotifierItem::itemPath,
                QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"),
                {QStringLiteral("org.kde.StatusNotifierItem"), QStringLiteral("XAyatanaLabel")}, 5000);
            QCOMPARE(label.arguments().value(0).value<QDBusVariant>().variant().toString(), title);

            const QDBusMessage layout = TrayHost::call(
                m_reader, service, StatusNotifierItem::menuPath, QStringLiteral("com.canonical.dbusmenu"),
                QStringLiteral("GetLayout"), {0, -1, QStringList()}, 5000);
            const Node root = TrayHost::menuLayout(layout);
            QCOMPARE(labels(root).first(), QStringLiteral("Open Halvenor"));
            QCOMPARE(labels(root).last(), QStringLiteral("Quit Halvenor"));
            const int settings = root.children.at(labels(root).indexOf(QStringLiteral("Settings…"))).id;
            opened.clear();
            TrayHost::call(m_reader, service, StatusNotifierItem::menuPath,
                           QStringLiteral("com.canonical.dbusmenu"), QStringLiteral("Event"),
                           {settings, QStringLiteral("clicked"), QVariant::fromValue(QDBusVariant(0)), 0u},
                           5000);
            QTRY_COMPARE(opened, QList<HubPage>{HubPage::settings});

            // A click on the item: the pop-up, and a second click closes it.
            for (bool shown : {true, false}) {
                TrayHost::call(m_reader, service, StatusNotifierItem::itemPath,
                               QStringLiteral("org.kde.StatusNotifierItem"), QStringLiteral("Activate"),
                               {300, 0}, 5000);
                QTRY_COMPARE(bar.dropdown()->isShown(), shown);
            }

            // Told once.
            QCOMPARE(panel.watcher()->items, QStringList{service});

            // The panel restarts: the plain icon stands in until the next watcher, and the countdown
            // goes on meanwhile.
            panel.stopWatcher();
            QTRY_COMPARE(panel.tray.shownIcons().size(), 1);
            if (&title == &titles.last()) break;
            bar.setTitle(titles.at(titles.indexOf(title) + 1));
            QVERIFY(panel.startWatcher());
        }
        QVERIFY2(panel.bothShown.isEmpty(), qPrintable(panel.bothShown.join(QLatin1String("; "))));
    }

    void withHostTheItemIsServed() {
        QVERIFY(m_watcher.serveOn(m_watcherBus));
        QVERIFY(StatusNotifierItem::hostAvailable());
        m_bar = new HubMenuBar(
            Hub::shared(), [this](HubPage p) { m_opened << p; }, this);
        m_bar->bellquillMenu = m_bar->inkwrenMenu = m_bar->glintaraMenu = [](QWidget *parent) {
            auto *m = new QMenu(parent);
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

    // The school tool itself, at the pinned time: its countdown reaches the panel as the label
    // (and the signal hosts listen to), leaves when its switch goes off and comes back on.
    void labelFollowsTheSchoolTool() {
        MenuListener labels;
        QVERIFY(m_reader.connect(m_bar->statusNotifierItem()->serviceName(), StatusNotifierItem::itemPath,
                                 QStringLiteral("org.kde.StatusNotifierItem"),
                                 QStringLiteral("XAyatanaNewLabel"), &labels, SLOT(signalled(QDBusMessage))));
        QPointer<HubMenuBar> bar(m_bar);
        Bellquill::titleChanged = [bar](const QString &title) {
            if (bar) bar->setTitle(title);
        };
        Hub::shared().setToolActions(HubPage::calendar, {[] { Bellquill::start(); },
                                                         [](bool on) { Bellquill::setMenuBarVisible(on); }});
        Hub::shared().set(HubPage::calendar, true);
        const QString countdown = QStringLiteral(" Geometry · 12m");
        QTRY_COMPARE(property("XAyatanaLabel").toString(), countdown);
        QTRY_VERIFY(!labels.heard.isEmpty());
        QCOMPARE(labels.heard.last().arguments().value(0).toString(), countdown);

        Hub::shared().set(HubPage::calendar, false);
        QTRY_COMPARE(property("XAyatanaLabel").toString(), QString());
        QVERIFY(Bellquill::isRunning()); // switched off, not stopped
        Hub::shared().set(HubPage::calendar, true);
        QTRY_COMPARE(property("XAyatanaLabel").toString(), countdown);
        Hub::shared().setToolActions(HubPage::calendar, {});
        Bellquill::titleChanged = nullptr;
    }

    void exportedMenu_data() {
        QTest::addColumn<int>("bits");
        QTest::addColumn<bool>("aiToolsWork");
        for (int bits = 7; bits >= 0; --bits)
            QTest::addRow("school %d mail %d screen %d", bits >> 2 & 1, bits >> 1 & 1, bits & 1)
                << bits << true;
        // Where the mail and screen tools can't run, their entries never show.
        for (int bits : {7, 3})
            QTest::addRow("older system, school %d mail 1 screen 1", bits >> 2 & 1) << bits << false;
    }
    void exportedMenu() {
        QFETCH(int, bits);
        QFETCH(bool, aiToolsWork);
        Hub::setAiToolsWorkForTest(aiToolsWork);
        Hub &hub = Hub::shared();
        hub.set(HubPage::calendar, bits & 4);
        hub.set(HubPage::email, bits & 2);
        hub.set(HubPage::screen, bits & 1);
        QStringList items{"Open Halvenor", "—"};
        if (bits & 4) items << "Bellquill";
        if (bits & 2 && aiToolsWork) items << "Inkwren";
        if (bits & 1 && aiToolsWork) items << "Glintara";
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

    // The tooltip says what a click opens as the switches stand: a tool switched off is only its
    // note with "Turn On" in the pop-up. The screen tool has no tab there.
    void tooltipSaysWhatAClickOpens_data() {
        QTest::addColumn<bool>("school");
        QTest::addColumn<bool>("mail");
        QTest::addColumn<QString>("tip");
        QTest::newRow("both on") << true << true
                                 << "Halvenor: click for Bellquill and Inkwren, right-click for more";
        QTest::newRow("mail off")
            << true << false << "Halvenor: click for Bellquill or to turn on Inkwren, right-click for more";
        QTest::newRow("school off")
            << false << true << "Halvenor: click for Inkwren or to turn on Bellquill, right-click for more";
        QTest::newRow("every tool off")
            << false << false << "Halvenor: click to turn on Bellquill and Inkwren, right-click for more";
    }
    void tooltipSaysWhatAClickOpens() {
        QFETCH(bool, school);
        QFETCH(bool, mail);
        QFETCH(QString, tip);
        Hub &hub = Hub::shared();
        const auto restore = qScopeGuard([&hub] {
            for (HubPage page : {HubPage::calendar, HubPage::email, HubPage::screen})
                hub.set(page, true);
        });
        hub.set(HubPage::screen, false);
        hub.set(HubPage::calendar, school);
        hub.set(HubPage::email, mail);
        // The SNI tooltip: (icon name, icon pixmaps, title, body).
        const QDBusArgument arg = property("ToolTip").value<QDBusArgument>();
        QString icon, title, body;
        arg.beginStructure();
        arg >> icon;
        arg.beginArray();
        while (!arg.atEnd()) {
            int width = 0, height = 0;
            QByteArray pixels;
            arg.beginStructure();
            arg >> width >> height >> pixels;
            arg.endStructure();
        }
        arg.endArray();
        arg >> title >> body;
        arg.endStructure();
        QCOMPARE(body, tip);
    }

    // Hosts cache the layout they read: every change of what the menu holds is announced on the
    // bus, as a new revision when entries come or go and as changed properties otherwise.
    void changesAreAnnounced() {
        Hub &hub = Hub::shared();
        for (HubPage page : {HubPage::calendar, HubPage::email, HubPage::screen})
            hub.set(page, true);
        m_bar->bellquillMenu = [this](QWidget *parent) {
            auto *m = new QMenu(parent);
            m->addAction(QStringLiteral("&Today"));
            m->addAction(QStringLiteral("Sort & Clean Inbox…"));
            m->addAction(QStringLiteral("snake_case && more"));
            QAction *late = m->addAction(QStringLiteral("Late Start"));
            late->setCheckable(true);
            late->setChecked(m_lateStart);
            QObject::connect(late, &QAction::triggered, m, [this, entry = QPointer<QAction>(late)] {
                m_lateStart = !m_lateStart;
                m_bar->setTitle(QStringLiteral(" Geometry · 9m"));
                // Still inside the entry's own handler: the entry must still exist.
                m_entryOutlived = !entry.isNull();
            });
            return m;
        };
        const QString service = m_bar->statusNotifierItem()->serviceName();
        for (const char *name : {"LayoutUpdated", "ItemsPropertiesUpdated"})
            QVERIFY(m_reader.connect(service, StatusNotifierItem::menuPath,
                                     QStringLiteral("com.canonical.dbusmenu"), QLatin1String(name),
                                     &m_listener, SLOT(signalled(QDBusMessage))));
        auto revisionNow = [this] {
            return call(StatusNotifierItem::menuPath, QStringLiteral("com.canonical.dbusmenu"),
                        QStringLiteral("GetLayout"), {0, -1, QStringList()})
                .arguments()
                .value(0)
                .toUInt();
        };
        const uint first = revisionNow();
        Node school = layout().children.at(2);
        QCOMPARE(labels(school),
                 (QStringList{"_Today", "Sort & Clean Inbox…", "snake__case & more", "Late Start"}));
        QCOMPARE(school.children.at(3).props.value("toggle-type").toString(), QStringLiteral("checkmark"));
        QCOMPARE(school.children.at(3).props.value("toggle-state").toInt(), 0);

        // A switch turned off (in the pop-up, the settings page…): its submenu leaves.
        m_listener.heard.clear();
        hub.set(HubPage::email, false);
        QTRY_COMPARE(m_listener.heard.size(), 1);
        QCOMPARE(m_listener.heard.first().member(), QStringLiteral("LayoutUpdated"));
        const uint second = m_listener.heard.first().arguments().value(0).toUInt();
        QVERIFY(second > first);
        QCOMPARE(m_listener.heard.first().arguments().value(1).toInt(), 0);
        QCOMPARE(revisionNow(), second);
        QVERIFY(!labels(layout()).contains(QStringLiteral("Inkwren")));

        // A new title with the same menu: nothing to tell.
        m_listener.heard.clear();
        m_bar->setTitle(QStringLiteral(" Geometry · 11m"));
        // Only a tick changed in the school menu: the entry's new state, same revision.
        m_lateStart = true;
        m_bar->setTitle(QStringLiteral(" Geometry · 10m"));
        QTRY_COMPARE(m_listener.heard.size(), 1);
        const QDBusMessage props = m_listener.heard.first();
        QCOMPARE(props.member(), QStringLiteral("ItemsPropertiesUpdated"));
        const QDBusArgument updated = props.arguments().value(0).value<QDBusArgument>();
        QList<QPair<int, QVariantMap>> entries;
        updated.beginArray();
        while (!updated.atEnd()) {
            int id = 0;
            QVariantMap map;
            updated.beginStructure();
            updated >> id >> map;
            updated.endStructure();
            entries.append({id, map});
        }
        updated.endArray();
        QCOMPARE(entries.size(), 1);
        school = layout().children.at(2);
        QCOMPARE(entries.first().first, school.children.at(3).id);
        QCOMPARE(entries.first().second.value("toggle-state").toInt(), 1);
        QCOMPARE(revisionNow(), second);

        // Choosing an entry that changes the countdown (a bell schedule for today) rebuilds the
        // menu while that entry is still being chosen.
        const int late = layout().children.at(2).children.at(3).id;
        m_listener.heard.clear();
        call(StatusNotifierItem::menuPath, QStringLiteral("com.canonical.dbusmenu"), QStringLiteral("Event"),
             {late, QStringLiteral("clicked"), QVariant::fromValue(QDBusVariant(0)), 0u});
        QTRY_COMPARE(m_bar->title(), QStringLiteral(" Geometry · 9m"));
        QVERIFY(m_entryOutlived);
        QTRY_COMPARE(m_listener.heard.size(), 1);
        QCOMPARE(layout().children.at(2).children.at(3).props.value("toggle-state").toInt(), 0);

        hub.set(HubPage::email, true);
        QTRY_VERIFY(labels(layout()).contains(QStringLiteral("Inkwren")));
        m_bar->bellquillMenu = m_bar->inkwrenMenu;
        m_bar->setTitle(QString());
    }

    void clicksReachTheHub() {
        const Node root = layout();
        const int settings = root.children.at(labels(root).indexOf("Settings…")).id;
        m_opened.clear();
        call(StatusNotifierItem::menuPath, QStringLiteral("com.canonical.dbusmenu"), QStringLiteral("Event"),
             {settings, QStringLiteral("clicked"), QVariant::fromValue(QDBusVariant(0)), 0u});
        QTRY_COMPARE(m_opened, QList<HubPage>{HubPage::settings});

        // The same as a group, as newer hosts send it; ids that name no entry come back.
        const int open = root.children.at(labels(root).indexOf("Open Halvenor")).id;
        const QList<EventEntry> events{{open, QStringLiteral("clicked"), QDBusVariant(0), 0},
                                       {9999, QStringLiteral("clicked"), QDBusVariant(0), 0}};
        const QDBusMessage unknown =
            call(StatusNotifierItem::menuPath, QStringLiteral("com.canonical.dbusmenu"),
                 QStringLiteral("EventGroup"), {QVariant::fromValue(events)});
        QCOMPARE(qdbus_cast<QList<int>>(unknown.arguments().value(0)), QList<int>{9999});
        QTRY_COMPARE(m_opened, (QList<HubPage>{HubPage::settings, HubPage::home}));
        call(StatusNotifierItem::itemPath, QStringLiteral("org.kde.StatusNotifierItem"),
             QStringLiteral("Activate"), {300, 0});
        QTRY_VERIFY(m_bar->dropdown()->isShown());
        const QDBusMessage toShow =
            call(StatusNotifierItem::menuPath, QStringLiteral("com.canonical.dbusmenu"),
                 QStringLiteral("AboutToShowGroup"), {QVariant::fromValue(QList<int>{0, 9999})});
        QCOMPARE(qdbus_cast<QList<int>>(toShow.arguments().value(1)), QList<int>{9999});
        QTRY_VERIFY(!m_bar->dropdown()->isShown());

        // Left click: the pop-up, under the place the host gives (or the pointer where it gives
        // none); a second click closes it.
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        QCursor::setPos(700, 3);
        for (const QPoint at : {QPoint(300, 0), QPoint(0, 0)}) {
            call(StatusNotifierItem::itemPath, QStringLiteral("org.kde.StatusNotifierItem"),
                 QStringLiteral("Activate"), {at.x(), at.y()});
            QTRY_VERIFY(m_bar->dropdown()->isShown());
            const int x = at.isNull() ? 700 : at.x();
            QTRY_VERIFY(m_bar->dropdown()->frameForTest());
            const QRect frame = *m_bar->dropdown()->frameForTest();
            QVERIFY2(frame.left() <= x && frame.right() >= x && frame.top() < 40,
                     qPrintable(QString::number(frame.left())));
            call(StatusNotifierItem::itemPath, QStringLiteral("org.kde.StatusNotifierItem"),
                 QStringLiteral("Activate"), {at.x(), at.y()});
            QTRY_VERIFY(!m_bar->dropdown()->isShown());
        }

        // A tool turned on from the open pop-up updates the menu but leaves the pop-up open; the
        // menu about to show closes it.
        call(StatusNotifierItem::itemPath, QStringLiteral("org.kde.StatusNotifierItem"),
             QStringLiteral("Activate"), {300, 0});
        QTRY_VERIFY(m_bar->dropdown()->isShown());
        Hub::shared().set(HubPage::screen, !Hub::shared().isOn(HubPage::screen));
        QTest::qWait(20);
        QVERIFY(m_bar->dropdown()->isShown());
        call(StatusNotifierItem::menuPath, QStringLiteral("com.canonical.dbusmenu"),
             QStringLiteral("AboutToShow"), {0});
        QTRY_VERIFY(!m_bar->dropdown()->isShown());

        // A host that draws no exported menu asks for the item's own: the same entries, where
        // the host says, and the pop-up goes.
        call(StatusNotifierItem::itemPath, QStringLiteral("org.kde.StatusNotifierItem"),
             QStringLiteral("Activate"), {300, 0});
        QTRY_VERIFY(m_bar->dropdown()->isShown());
        call(StatusNotifierItem::itemPath, QStringLiteral("org.kde.StatusNotifierItem"),
             QStringLiteral("ContextMenu"), {40, 12});
        QMenu *shown = nullptr;
        QTRY_VERIFY((shown = visibleMenu()));
        QVERIFY(!m_bar->dropdown()->isShown());
        QCOMPARE(shown->actions().first()->text(), QStringLiteral("Open Halvenor"));
        QCOMPARE(shown->actions().last()->text(), QStringLiteral("Quit Halvenor"));
        QCOMPARE(shown->pos(), QPoint(40, 12));
        shown->close();
        QTRY_VERIFY(!visibleMenu());

        // A left click with Control held asks for the menu too, where the host says.
        QVERIFY(xdotool({"keydown", "ctrl"}));
        call(StatusNotifierItem::itemPath, QStringLiteral("org.kde.StatusNotifierItem"),
             QStringLiteral("Activate"), {300, 0});
        QVERIFY(xdotool({"keyup", "ctrl"}));
        QTRY_VERIFY((shown = visibleMenu()));
        QVERIFY(!m_bar->dropdown()->isShown());
        QCOMPARE(shown->pos(), QPoint(300, 0));
        shown->close();
    }

    // The menu's separators, as the app's look draws them in either appearance: the look's rule
    // over the menu's background, plainly visible in both.
    void menuSeparatorsShow_data() {
        QTest::addColumn<bool>("dark");
        QTest::newRow("dark") << true;
        QTest::newRow("light") << false;
    }
    void menuSeparatorsShow() {
        QFETCH(bool, dark);
        ThemeKit::Theme::shared().apply();
        call(StatusNotifierItem::itemPath, QStringLiteral("org.kde.StatusNotifierItem"),
             QStringLiteral("ContextMenu"), {40, 12});
        QMenu *shown = nullptr;
        QTRY_VERIFY((shown = visibleMenu()));
        shown->setPalette(ThemeKit::HVN::palette(dark));
        const QImage picture = shown->grab().toImage();
        shown->close();
        QTRY_VERIFY(!visibleMenu());

        int separators = 0;
        for (QAction *a : shown->actions()) {
            if (!a->isSeparator()) continue;
            ++separators;
            const QRect at = shown->actionGeometry(a);
            // Beside the rule, inside the separator's own rectangle.
            const QColor background = picture.pixelColor(at.left() + 1, at.center().y());
            const QColor rule = picture.pixelColor(at.center().x(), at.center().y());
            const QColor expected =
                over(ThemeKit::HVNStyle::menuRule(ThemeKit::HVN::palette(dark)), background);
            const QString seen = QStringLiteral("rule %1 on %2, expected %3")
                                     .arg(rule.name(), background.name(), expected.name());
            for (auto channel : {&QColor::red, &QColor::green, &QColor::blue})
                QVERIFY2(std::abs((rule.*channel)() - (expected.*channel)()) <= 2, qPrintable(seen));
            QVERIFY2(contrast(rule, background) >= 1.5, qPrintable(seen));
        }
        QCOMPARE(separators, 3);
    }
};

QTEST_MAIN(TstHubTray)
#include "tst_hub_tray.moc"
