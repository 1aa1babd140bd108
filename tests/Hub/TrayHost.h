#pragma once
// What a tray host does with our StatusNotifierItem over D-Bus: calls made from a connection of
// its own, and the exported menu read back as a tree.
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QDeadlineTimer>
#include <QObject>
#include <QStringList>
#include <QTest>
#include <QVariantMap>
#include <functional>

namespace TrayHost {

// The watcher side of the protocol, as a desktop's panel runs it: items register with it, and its
// presence on the bus tells the app that a host will show its item.
class Watcher : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
public:
    QStringList items;
    // Called as an item registers, before the answer.
    std::function<void(const QString &)> registered;

    // Takes the watcher's well-known name on `bus`.
    bool serveOn(QDBusConnection bus) {
        return bus.registerObject(QStringLiteral("/StatusNotifierWatcher"), this,
                                  QDBusConnection::ExportScriptableSlots) &&
               bus.registerService(QStringLiteral("org.kde.StatusNotifierWatcher"));
    }

public slots:
    Q_SCRIPTABLE void RegisterStatusNotifierItem(const QString &service) {
        items << service;
        if (registered) registered(service);
    }
};

// The item answers on the test's own thread, so the wait turns the event loop.
inline QDBusMessage call(QDBusConnection &host, const QString &service, const QString &path,
                         const QString &iface, const QString &member, const QVariantList &args,
                         int timeoutMs) {
    QDBusMessage m = QDBusMessage::createMethodCall(service, path, iface, member);
    m.setArguments(args);
    QDBusPendingCall pending = host.asyncCall(m, timeoutMs);
    QDeadlineTimer deadline(timeoutMs + 2000);
    while (!pending.isFinished() && !deadline.hasExpired())
        QTest::qWait(5);
    return pending.reply();
}

// One entry of a com.canonical.dbusmenu layout: (id, properties, children).
struct MenuNode {
    int id = 0;
    QVariantMap props;
    QList<MenuNode> children;

    QString label() const { return props.value(QStringLiteral("label")).toString(); }
};

inline MenuNode readMenuNode(const QDBusArgument &arg) {
    MenuNode n;
    arg.beginStructure();
    arg >> n.id >> n.props;
    arg.beginArray();
    while (!arg.atEnd()) {
        QDBusVariant v;
        arg >> v;
        n.children << readMenuNode(v.variant().value<QDBusArgument>());
    }
    arg.endArray();
    arg.endStructure();
    return n;
}

// The layout from a GetLayout answer.
inline MenuNode menuLayout(const QDBusMessage &getLayoutReply) {
    return readMenuNode(getLayoutReply.arguments().value(1).value<QDBusArgument>());
}

} // namespace TrayHost
