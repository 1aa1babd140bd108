/*
 * Puts the tray icon and its menu on D-Bus as two virtual objects, both answered by
 * handleMessage(). start() takes the bus name and the paths, and registerWithWatcher() then tells
 * the tray's watcher that name. The menu is a QMenu filled by a callback and used here only as a
 * model: rebuildMenu() numbers its actions, exported() takes a snapshot, and the difference from
 * the last snapshot decides which signal a host needs. Clicks come back as those numbers and
 * trigger the actions from the event loop.
 */
#include "main/Hub/StatusNotifierItem.h"

#include <QAction>
#include <QActionGroup>
#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusVariant>
#include <QImage>
#include <QMenu>
#include <QtEndian>

namespace {

// One picture of the item's icon as the protocol carries it: ARGB32 in network byte order.
struct SniPixmap {
    int width = 0;
    int height = 0;
    QByteArray data;
};
using SniPixmaps = QList<SniPixmap>;

// The field order is the wire order, (sa(iiay)ss): icon name, pictures, title, text.
struct SniToolTip {
    QString iconName;
    SniPixmaps pixmaps;
    QString title;
    QString body;
};

// Written as (iiay). Writing and reading must take the fields in the same order, as D-Bus
// structures carry no field names; this holds for each pair of operators below.
QDBusArgument &operator<<(QDBusArgument &arg, const SniPixmap &p) {
    arg.beginStructure();
    arg << p.width << p.height << p.data;
    arg.endStructure();
    return arg;
}
const QDBusArgument &operator>>(const QDBusArgument &arg, SniPixmap &p) {
    arg.beginStructure();
    arg >> p.width >> p.height >> p.data;
    arg.endStructure();
    return arg;
}
// One menu entry's properties, as GetGroupProperties answers them.
struct SniMenuProps {
    int id = 0;
    QVariantMap properties;
};
using SniMenuPropsList = QList<SniMenuProps>;

QDBusArgument &operator<<(QDBusArgument &arg, const SniMenuProps &p) {
    arg.beginStructure();
    arg << p.id << p.properties;
    arg.endStructure();
    return arg;
}
const QDBusArgument &operator>>(const QDBusArgument &arg, SniMenuProps &p) {
    arg.beginStructure();
    arg >> p.id >> p.properties;
    arg.endStructure();
    return arg;
}

// The property names an entry no longer has, as ItemsPropertiesUpdated tells them.
struct SniMenuRemoved {
    int id = 0;
    QStringList names;
};
using SniMenuRemovedList = QList<SniMenuRemoved>;

QDBusArgument &operator<<(QDBusArgument &arg, const SniMenuRemoved &r) {
    arg.beginStructure();
    arg << r.id << r.names;
    arg.endStructure();
    return arg;
}
const QDBusArgument &operator>>(const QDBusArgument &arg, SniMenuRemoved &r) {
    arg.beginStructure();
    arg >> r.id >> r.names;
    arg.endStructure();
    return arg;
}

QDBusArgument &operator<<(QDBusArgument &arg, const SniToolTip &t) {
    arg.beginStructure();
    arg << t.iconName << t.pixmaps << t.title << t.body;
    arg.endStructure();
    return arg;
}
const QDBusArgument &operator>>(const QDBusArgument &arg, SniToolTip &t) {
    arg.beginStructure();
    arg >> t.iconName >> t.pixmaps >> t.title >> t.body;
    arg.endStructure();
    return arg;
}

} // namespace

// Lets a QVariant hold these types. The macro specializes a template of Qt's own, so it has to
// stand outside the namespaces.
Q_DECLARE_METATYPE(SniPixmap)
Q_DECLARE_METATYPE(SniToolTip)
Q_DECLARE_METATYPE(SniMenuProps)
Q_DECLARE_METATYPE(SniMenuRemoved)

namespace Halvenor {

namespace {

const QString itemInterface = QStringLiteral("org.kde.StatusNotifierItem");
const QString menuInterface = QStringLiteral("com.canonical.dbusmenu");
const QString propsInterface = QStringLiteral("org.freedesktop.DBus.Properties");
const QString watcherName = QLatin1String(StatusNotifierItem::watcherService);

// Renders the icon at 22 and 44 pixels, so a host can choose the one that fits its screen. The
// sizes sent are the image's real ones, as QIcon may give a smaller pixmap than asked for. An icon
// without a picture gives an empty list.
SniPixmaps pixmapsOf(const QIcon &icon) {
    SniPixmaps out;
    for (int side : {22, 44}) {
        QImage image = icon.pixmap(side, side).toImage().convertToFormat(QImage::Format_ARGB32);
        if (image.isNull()) continue;
        SniPixmap p{image.width(), image.height(), {}};
        // Four bytes for each pixel: 22 by 22 gives 1936. qToBigEndian then makes the pixel
        // 0xAARRGGBB lie in memory as A, R, G, B whatever the machine's own byte order.
        p.data.resize(image.width() * image.height() * 4);
        auto *dst = reinterpret_cast<quint32 *>(p.data.data());
        for (int y = 0; y < image.height(); ++y) {
            const auto *src = reinterpret_cast<const quint32 *>(image.constScanLine(y));
            for (int x = 0; x < image.width(); ++x)
                *dst++ = qToBigEndian(src[x]);
        }
        out << p;
    }
    return out;
}

// QtDBus can send or read a custom type only after it is registered, and a list needs its own
// entry besides its element. The flag lets later items skip this.
void registerTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    qDBusRegisterMetaType<SniPixmap>();
    qDBusRegisterMetaType<SniPixmaps>();
    qDBusRegisterMetaType<SniToolTip>();
    qDBusRegisterMetaType<SniMenuProps>();
    qDBusRegisterMetaType<SniMenuPropsList>();
    qDBusRegisterMetaType<SniMenuRemoved>();
    qDBusRegisterMetaType<SniMenuRemovedList>();
}

// Qt marks an access key with "&" ("&&" is a plain one); the menu protocol with "_" ("__").
// An "&" before anything but a letter or digit is text ("Sort & Clean").
QString menuLabel(const QString &text) {
    // "&Open_now" becomes "_Open__now", "A && B" becomes "A & B", and "Sort & Clean" stays as it
    // is.
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('_')) {
            out += QStringLiteral("__");
        } else if (c == QLatin1Char('&') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('&')) {
            out += QLatin1Char('&');
            ++i;
        } else if (c == QLatin1Char('&') && i + 1 < text.size() && text.at(i + 1).isLetterOrNumber()) {
            out += QLatin1Char('_');
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace

StatusNotifierItem::StatusNotifierItem(QDBusConnection bus, QObject *parent)
    : QDBusVirtualObject(parent)
    , m_bus(std::move(bus)) {
    registerTypes();
}

// A non-empty m_service means start() got as far as choosing a bus name. The current menu is
// deleted at once; older ones were already handed to deleteLater().
StatusNotifierItem::~StatusNotifierItem() {
    if (!m_service.isEmpty()) {
        m_bus.unregisterObject(QLatin1String(itemPath));
        m_bus.unregisterObject(QLatin1String(menuPath));
        m_bus.unregisterService(m_service);
    }
    delete m_menu;
}

bool StatusNotifierItem::hostAvailable(const QDBusConnection &bus) {
    return bus.isConnected() && bus.interface() && bus.interface()->isServiceRegistered(watcherName);
}

bool StatusNotifierItem::start() {
    if (!m_bus.isConnected()) return false;
    // The process id keeps two processes from asking for the same name: process 4242 asks for
    // "org.kde.StatusNotifierItem-4242-1". Both paths below lead to this one object, and
    // handleMessage() tells them apart by the message's path.
    m_service = QStringLiteral("org.kde.StatusNotifierItem-%1-1").arg(QCoreApplication::applicationPid());
    if (!m_bus.registerService(m_service)) return false;
    if (!m_bus.registerVirtualObject(QLatin1String(itemPath), this) ||
        !m_bus.registerVirtualObject(QLatin1String(menuPath), this))
        return false;
    return true;
}

// Call after start(): it passes on the bus name chosen there and does nothing without one.
void StatusNotifierItem::registerWithWatcher() {
    if (m_service.isEmpty()) return;
    QDBusMessage call =
        QDBusMessage::createMethodCall(watcherName, QStringLiteral("/StatusNotifierWatcher"), watcherName,
                                       QStringLiteral("RegisterStatusNotifierItem"));
    call.setArguments({m_service});
    // Not waited for: the watcher may be slow, and the launch must not stall on it.
    m_bus.asyncCall(call);
}

// The new value is stored before the signal goes out, so a host that reads the properties in
// answer gets the new one. An unchanged label sends nothing.
void StatusNotifierItem::setLabel(const QString &label) {
    if (label == m_label) return;
    m_label = label;
    emitSignal(QLatin1String(itemPath), itemInterface, QStringLiteral("XAyatanaNewLabel"),
               {label, QString()});
}

void StatusNotifierItem::setToolTip(const QString &title, const QString &body) {
    if (title == m_toolTipTitle && body == m_toolTipBody) return;
    m_toolTipTitle = title;
    m_toolTipBody = body;
    emitSignal(QLatin1String(itemPath), itemInterface, QStringLiteral("NewToolTip"));
}

void StatusNotifierItem::emitSignal(const QString &path, const QString &interface, const QString &name,
                                    const QVariantList &args) {
    // Before start() values are just stored, and a host finds them when it first reads the
    // properties.
    if (m_service.isEmpty()) return;
    QDBusMessage signal = QDBusMessage::createSignal(path, interface, name);
    signal.setArguments(args);
    m_bus.send(signal);
}

// Made anew for each request, so it holds the current icon, label and tooltip. IconName is left
// empty because the pictures travel in IconPixmap. The types must fit the signatures in
// introspect(): the menu path, for one, has to be a QDBusObjectPath and not a string.
QVariantMap StatusNotifierItem::itemProperties() const {
    const SniToolTip tip{QString(), {}, m_toolTipTitle, m_toolTipBody};
    return {
        {QStringLiteral("Category"), QStringLiteral("ApplicationStatus")},
        {QStringLiteral("Id"), QStringLiteral("halvenor")},
        {QStringLiteral("Title"), QStringLiteral("Halvenor")},
        {QStringLiteral("Status"), QStringLiteral("Active")},
        {QStringLiteral("WindowId"), 0},
        {QStringLiteral("IconName"), QString()},
        {QStringLiteral("IconPixmap"), QVariant::fromValue(pixmapsOf(m_icon))},
        {QStringLiteral("ToolTip"), QVariant::fromValue(tip)},
        {QStringLiteral("ItemIsMenu"), false},
        {QStringLiteral("Menu"), QVariant::fromValue(QDBusObjectPath(QLatin1String(menuPath)))},
        {QStringLiteral("XAyatanaLabel"), m_label},
        {QStringLiteral("XAyatanaLabelGuide"), QString()},
    };
}

QVariantMap StatusNotifierItem::menuProperties() const {
    return {
        {QStringLiteral("Version"), 3u},
        {QStringLiteral("TextDirection"), QStringLiteral("ltr")},
        {QStringLiteral("Status"), QStringLiteral("normal")},
        {QStringLiteral("IconThemePath"), QStringList()},
    };
}

// Replaces the menu with one freshly filled by buildMenu, numbers its entries and compares the
// result with the last snapshot. With announce it also signals the difference; without, the
// caller's own reply has to carry the news. Returns whether anything differs.
bool StatusNotifierItem::rebuildMenu(bool announce) {
    // Later, not now: the rebuild may come from one of its own entries being chosen.
    if (m_menu) m_menu->deleteLater();
    m_menu = new QMenu;
    if (buildMenu) buildMenu(m_menu);
    m_actions.clear();
    m_ids.clear();
    // Numbers run depth first from 1, as 0 is the menu itself. Open, Tools with Calendar and Email
    // inside, then Quit become 1, 2, 3, 4 and 5. A menu of the same shape gets the same numbers at
    // each rebuild, so a host can keep its ids.
    int next = 1;
    std::function<void(QMenu *)> number = [&](QMenu *menu) {
        for (QAction *a : menu->actions()) {
            m_actions.insert(next, a);
            m_ids.insert(a, next++);
            if (a->menu()) number(a->menu());
        }
    };
    number(m_menu);

    const ExportedMenu now = exported();
    // Only ids and parents count as layout. A changed text or check mark leaves these pairs equal,
    // so the host needs new properties and no new tree.
    auto places = [](const ExportedMenu &menu) {
        QList<QPair<int, int>> out;
        for (const auto &[id, entry] : menu)
            out.append({id, entry.parent});
        return out;
    };
    bool changed = false;
    if (places(now) != places(m_exported)) {
        // Entries came or went: the ids of the old layout mean nothing any more.
        ++m_revision;
        changed = true;
        if (announce)
            emitSignal(QLatin1String(menuPath), menuInterface, QStringLiteral("LayoutUpdated"),
                       {m_revision, 0});
    } else {
        SniMenuPropsList updated;
        SniMenuRemovedList removed;
        for (qsizetype i = 0; i < now.size(); ++i) {
            // Equal places mean equal length and order, so index i is the same place in both
            // lists.
            const QVariantMap &was = m_exported.at(i).second.properties;
            const QVariantMap &is = now.at(i).second.properties;
            if (was == is) continue;
            updated.append({now.at(i).first, is});
            // propertiesOf() leaves out default values, so an entry that becomes enabled again
            // loses its "enabled" key. The name goes into the second list to make the host drop
            // the old false.
            QStringList gone;
            for (auto it = was.cbegin(); it != was.cend(); ++it)
                if (!is.contains(it.key())) gone << it.key();
            if (!gone.isEmpty()) removed.append({now.at(i).first, gone});
        }
        changed = !updated.isEmpty();
        if (changed && announce)
            emitSignal(QLatin1String(menuPath), menuInterface, QStringLiteral("ItemsPropertiesUpdated"),
                       {QVariant::fromValue(updated), QVariant::fromValue(removed)});
    }
    // Kept even when nothing was announced, so the next comparison starts from this state.
    m_exported = now;
    return changed;
}

// Flattens the menu in the order in which rebuildMenu() numbered it, top entries with parent 0.
// The ids come from m_ids, so the numbering has to be done first.
StatusNotifierItem::ExportedMenu StatusNotifierItem::exported() const {
    ExportedMenu out;
    std::function<void(QMenu *, int)> walk = [&](QMenu *menu, int parent) {
        for (QAction *a : menu->actions()) {
            const int id = m_ids.value(a);
            out.append({id, Exported{parent, propertiesOf(a)}});
            if (a->menu()) walk(a->menu(), id);
        }
    };
    if (m_menu) walk(m_menu, 0);
    return out;
}

void StatusNotifierItem::menuChanged() {
    // Until a host has read the menu there is nothing cached to correct.
    if (!m_layoutRead) return;
    rebuildMenu(true);
}

// Being enabled or visible is the default and isn't written, which is why rebuildMenu() must
// report keys that vanish. A separator has its type and nothing more.
QVariantMap StatusNotifierItem::propertiesOf(QAction *action) const {
    QVariantMap p;
    if (action->isSeparator()) {
        p.insert(QStringLiteral("type"), QStringLiteral("separator"));
        return p;
    }
    p.insert(QStringLiteral("label"), menuLabel(action->text()));
    if (!action->isEnabled()) p.insert(QStringLiteral("enabled"), false);
    if (!action->isVisible()) p.insert(QStringLiteral("visible"), false);
    if (action->isCheckable()) {
        const bool radio = action->actionGroup() && action->actionGroup()->isExclusive();
        p.insert(QStringLiteral("toggle-type"),
                 radio ? QStringLiteral("radio") : QStringLiteral("checkmark"));
        p.insert(QStringLiteral("toggle-state"), action->isChecked() ? 1 : 0);
    }
    if (action->menu()) p.insert(QStringLiteral("children-display"), QStringLiteral("submenu"));
    return p;
}

// Builds one node as (ia{sv}av): id, properties and children, each child being a whole node again.
// The root has no action and passes null, which gives it the submenu property.
QVariant StatusNotifierItem::layoutOf(int id, QAction *action, QMenu *menu) const {
    QDBusArgument arg;
    arg.beginStructure();
    arg << id
        << (action ? propertiesOf(action)
                   : QVariantMap{{QStringLiteral("children-display"), QStringLiteral("submenu")}});
    // Opened with its element type even if there are no children, since an empty array still has
    // to state its type. Each child is wrapped in a variant because a D-Bus signature can't
    // describe a structure that contains itself.
    arg.beginArray(QMetaType::fromType<QDBusVariant>());
    if (menu)
        for (QAction *child : menu->actions())
            arg << QDBusVariant(layoutOf(m_ids.value(child), child, child->menu()));
    arg.endArray();
    arg.endStructure();
    return QVariant::fromValue(arg);
}

// Answers the calls for both objects. True means the call was dealt with here; false leaves it to
// QtDBus to answer with an error. The properties interface is looked at first, as both objects
// have it; then come the item's own methods and after them the menu's.
bool StatusNotifierItem::handleMessage(const QDBusMessage &message, const QDBusConnection &connection) {
    const QString iface = message.interface();
    const QString member = message.member();
    const QVariantList args = message.arguments();
    const bool isMenu = message.path() == QLatin1String(menuPath);
    auto reply = [&](const QVariantList &out) { connection.send(message.createReply(out)); };

    if (iface == propsInterface) {
        const QVariantMap props = isMenu ? menuProperties() : itemProperties();
        if (member == QLatin1String("Get") && args.size() == 2) {
            const QString name = args.at(1).toString();
            if (!props.contains(name)) {
                connection.send(message.createErrorReply(QDBusError::InvalidArgs, name));
                return true;
            }
            // Get answers with a variant, so the value is wrapped; GetAll sends the map as it is.
            reply({QVariant::fromValue(QDBusVariant(props.value(name)))});
            return true;
        }
        if (member == QLatin1String("GetAll")) {
            reply({props});
            return true;
        }
        return false;
    }
    if (!isMenu) {
        if (member == QLatin1String("Activate") && args.size() == 2) {
            if (activate) activate(QPoint(args.at(0).toInt(), args.at(1).toInt()));
            reply({});
            return true;
        }
        if (member == QLatin1String("ContextMenu") && args.size() == 2) {
            const QPoint at(args.at(0).toInt(), args.at(1).toInt());
            reply({});
            // After the reply: a menu's own event loop must not hold the host's call.
            QPointer<StatusNotifierItem> self(this);
            QMetaObject::invokeMethod(
                this,
                [self, at] {
                    // This runs after handleMessage() has returned, so it works with a copied
                    // position and checks that the item still lives.
                    if (self && self->contextMenu) self->contextMenu(at);
                },
                Qt::QueuedConnection);
            return true;
        }
        // Accepted and ignored, so the host gets no error for them.
        if (member == QLatin1String("SecondaryActivate") || member == QLatin1String("Scroll")) {
            reply({});
            return true;
        }
        return false;
    }
    if (member == QLatin1String("GetLayout") && !args.isEmpty()) {
        const int parent = args.at(0).toInt();
        // A request for the whole menu builds it anew. One for a submenu keeps the present menu,
        // because a rebuild could give the asked id to another entry. No signal goes out, as the
        // reply itself brings the layout.
        if (parent == 0 || !m_menu) rebuildMenu(false);
        // From here on a host may hold a copy, so menuChanged() and aboutToShow() announce
        // differences.
        m_layoutRead = true;
        QAction *action = m_actions.value(parent);
        const QVariant layout = parent == 0 ? layoutOf(0, nullptr, m_menu)
                                            : layoutOf(parent, action, action ? action->menu() : nullptr);
        reply({m_revision, layout});
        return true;
    }
    if (member == QLatin1String("GetGroupProperties") && !args.isEmpty()) {
        if (!m_menu) rebuildMenu(false);
        SniMenuPropsList out;
        // Ids that name no entry, 0 among them, are left out of the answer.
        for (int id : qdbus_cast<QList<int>>(args.at(0)))
            if (QAction *action = m_actions.value(id)) out.append({id, propertiesOf(action)});
        reply({QVariant::fromValue(out)});
        return true;
    }
    if (member == QLatin1String("Event") && args.size() >= 2) {
        entryEvent(args.at(0).toInt(), args.at(1).toString());
        reply({});
        return true;
    }
    if (member == QLatin1String("EventGroup") && !args.isEmpty()) {
        // a(isvu): id, event, data, time; the answer lists the ids that name no entry.
        QList<int> unknown;
        const QDBusArgument events = args.at(0).value<QDBusArgument>();
        events.beginArray();
        while (!events.atEnd()) {
            int id = 0;
            QString event;
            QDBusVariant data;
            uint time = 0;
            events.beginStructure();
            // Data and time aren't used, but have to be read to get past them to the end of the
            // structure.
            events >> id >> event >> data >> time;
            events.endStructure();
            // 0 is the menu itself: a valid id, though m_actions has no entry for it. entryEvent()
            // then finds no action to trigger.
            if (id != 0 && !m_actions.contains(id))
                unknown << id;
            else
                entryEvent(id, event);
        }
        events.endArray();
        reply({QVariant::fromValue(unknown)});
        return true;
    }
    if (member == QLatin1String("AboutToShow") && !args.isEmpty()) {
        reply({aboutToShow(args.at(0).toInt())});
        return true;
    }
    if (member == QLatin1String("AboutToShowGroup") && !args.isEmpty()) {
        QList<int> updates;
        QList<int> unknown;
        // Only id 0 can get into updates, since aboutToShow() gives false for the others.
        for (int id : qdbus_cast<QList<int>>(args.at(0))) {
            if (id != 0 && !m_actions.contains(id))
                unknown << id;
            else if (aboutToShow(id))
                updates << id;
        }
        reply({QVariant::fromValue(updates), QVariant::fromValue(unknown)});
        return true;
    }
    return false;
}

void StatusNotifierItem::entryEvent(int id, const QString &event) {
    if (event != QLatin1String("clicked")) return;
    // A rebuild can delete the action before the queued call runs; the QPointer is then null.
    QPointer<QAction> action = m_actions.value(id);
    // After the reply: the action may open windows or quit.
    QMetaObject::invokeMethod(
        this,
        [action] {
            // Enabled is checked at this later moment, as it may have changed since the click. An
            // entry with a submenu is not triggered.
            if (action && action->isEnabled() && !action->menu()) action->trigger();
        },
        Qt::QueuedConnection);
}

// menuOpening comes first, so that what it changes is already in the menu that rebuildMenu()
// makes. Submenus are renewed along with the root and need no work of their own.
bool StatusNotifierItem::aboutToShow(int id) {
    if (id != 0) return false;
    if (menuOpening) menuOpening();
    // The answer tells the host whether the layout it holds is out of date.
    return rebuildMenu(m_layoutRead);
}

// Describes the two interfaces to callers that ask. The text is written by hand, so a method,
// signal or type changed in the code above has to be changed here too.
QString StatusNotifierItem::introspect(const QString &path) const {
    if (path == QLatin1String(menuPath))
        return QStringLiteral(R"X(<interface name="com.canonical.dbusmenu">
<property name="Version" type="u" access="read"/><property name="TextDirection" type="s" access="read"/>
<property name="Status" type="s" access="read"/><property name="IconThemePath" type="as" access="read"/>
<method name="GetLayout"><arg type="i" direction="in"/><arg type="i" direction="in"/><arg type="as" direction="in"/>
<arg type="u" direction="out"/><arg type="(ia{sv}av)" direction="out"/></method>
<method name="Event"><arg type="i" direction="in"/><arg type="s" direction="in"/><arg type="v" direction="in"/><arg type="u" direction="in"/></method>
<method name="GetGroupProperties"><arg type="ai" direction="in"/><arg type="as" direction="in"/><arg type="a(ia{sv})" direction="out"/></method>
<method name="AboutToShow"><arg type="i" direction="in"/><arg type="b" direction="out"/></method>
<method name="EventGroup"><arg type="a(isvu)" direction="in"/><arg type="ai" direction="out"/></method>
<method name="AboutToShowGroup"><arg type="ai" direction="in"/><arg type="ai" direction="out"/><arg type="ai" direction="out"/></method>
<signal name="LayoutUpdated"><arg type="u"/><arg type="i"/></signal>
<signal name="ItemsPropertiesUpdated"><arg type="a(ia{sv})"/><arg type="a(ias)"/></signal>
</interface>)X");
    if (path == QLatin1String(itemPath))
        return QStringLiteral(R"X(<interface name="org.kde.StatusNotifierItem">
<property name="Category" type="s" access="read"/><property name="Id" type="s" access="read"/>
<property name="Title" type="s" access="read"/><property name="Status" type="s" access="read"/>
<property name="WindowId" type="i" access="read"/><property name="IconName" type="s" access="read"/>
<property name="IconPixmap" type="a(iiay)" access="read"/><property name="ToolTip" type="(sa(iiay)ss)" access="read"/>
<property name="ItemIsMenu" type="b" access="read"/><property name="Menu" type="o" access="read"/>
<property name="XAyatanaLabel" type="s" access="read"/><property name="XAyatanaLabelGuide" type="s" access="read"/>
<method name="Activate"><arg type="i" direction="in"/><arg type="i" direction="in"/></method>
<method name="SecondaryActivate"><arg type="i" direction="in"/><arg type="i" direction="in"/></method>
<method name="ContextMenu"><arg type="i" direction="in"/><arg type="i" direction="in"/></method>
<method name="Scroll"><arg type="i" direction="in"/><arg type="s" direction="in"/></method>
<signal name="NewToolTip"/><signal name="XAyatanaNewLabel"><arg type="s"/><arg type="s"/></signal>
</interface>)X");
    return {};
}

} // namespace Halvenor
