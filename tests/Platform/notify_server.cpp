// A notification server for tests: owns org.freedesktop.Notifications on the session bus, records
// every Notify call, and lets the test press a button (ActionInvoked) or close a notification over a
// second interface, com.halvenor.test.NotifyServer, on the same object.
//   hvn_notify_server [--caps actions,body,body-markup] [--fail] [--invoke-on-notify KEY] [--close-on-notify]
// --fail answers every Notify with an error, as a server that refuses would; the other two send their
// signal before the reply to Notify.
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdio>

// Declared early because both adaptors hold a pointer to it, while their methods that use it are
// defined after the class.
class Recorder;

// The interface that the program under test sees. It keeps no state of its own: options and
// recorded calls are in the Recorder shared with ControlAdaptor.
class NotificationsAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    NotificationsAdaptor(QObject *parent, Recorder *recorder)
        : QDBusAbstractAdaptor(parent)
        , m_recorder(recorder) {}

public slots:
    QStringList GetCapabilities();
    QString GetServerInformation(QString &vendor, QString &version, QString &specVersion) {
        vendor = QStringLiteral("halvenor-tests");
        version = QStringLiteral("1");
        specVersion = QStringLiteral("1.2");
        return QStringLiteral("hvn-notify-server");
    }
    // The last parameter is not part of the D-Bus signature: QtDBus fills in the incoming message,
    // which Notify needs for its error reply.
    uint Notify(const QString &appName, uint replacesId, const QString &appIcon, const QString &summary,
                const QString &body, const QStringList &actions, const QVariantMap &hints, int timeout,
                const QDBusMessage &message);
    void CloseNotification(uint id);

signals:
    void ActionInvoked(uint id, const QString &actionKey);
    void NotificationClosed(uint id, uint reason);

private:
    Recorder *m_recorder;
};

// The test's side of the same object. It reads the recorded calls and has the signals sent through
// the other adaptor.
class ControlAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.halvenor.test.NotifyServer")
public:
    ControlAdaptor(QObject *parent, Recorder *recorder)
        : QDBusAbstractAdaptor(parent)
        , m_recorder(recorder) {}

public slots:
    // Every Notify call so far, as a JSON array of objects.
    QString Calls();
    // Presses a button (or "default": a click) on a shown notification.
    void Invoke(uint id, const QString &actionKey);
    void Close(uint id, uint reason);

private:
    Recorder *m_recorder;
};

// State shared by the two adaptors: main() sets the options before anything is registered, Notify
// adds the calls and Calls() reads them.
class Recorder : public QObject {
    Q_OBJECT
public:
    QStringList capabilities;
    bool fail = false;
    QString invokeOnNotify;
    bool closeOnNotify = false;
    QJsonArray calls;
    // Last id given out. It is raised before use, so the first new notification gets 1; 0 in
    // replacesId means a new notification.
    uint lastId = 0;
    // Set by main() before the bus can deliver a call; Invoke and Close use it without a check.
    NotificationsAdaptor *notifications = nullptr;
};

QStringList NotificationsAdaptor::GetCapabilities() {
    return m_recorder->capabilities;
}

uint NotificationsAdaptor::Notify(const QString &appName, uint replacesId, const QString &appIcon,
                                  const QString &summary, const QString &body, const QStringList &actions,
                                  const QVariantMap &hints, int timeout, const QDBusMessage &message) {
    QJsonObject hintsJson, hintTypes;
    for (auto it = hints.cbegin(); it != hints.cend(); ++it) {
        const QVariant &v = it.value();
        // A byte is made an int first so that it is stored as a JSON number. The type name is kept
        // beside it because JSON loses it: a byte of 1 gives 1 in hints and "uchar" in hintTypes.
        hintsJson.insert(it.key(),
                         v.typeId() == QMetaType::UChar ? QJsonValue(v.toInt()) : QJsonValue::fromVariant(v));
        hintTypes.insert(it.key(), QString::fromLatin1(v.typeName()));
    }
    // A replacement keeps its id and doesn't move the counter: two new calls get 1 and 2, one
    // replacing 1 gets 1 again, and the next new one gets 3.
    const uint id = replacesId ? replacesId : ++m_recorder->lastId;
    // Recorded before the fail check, so refused calls show up in Calls() as well, with the id
    // they would have had.
    m_recorder->calls.append(QJsonObject{
        {QStringLiteral("receivedMs"), double(QDateTime::currentMSecsSinceEpoch())},
        {QStringLiteral("appName"), appName},
        {QStringLiteral("replacesId"), double(replacesId)},
        {QStringLiteral("appIcon"), appIcon},
        {QStringLiteral("summary"), summary},
        {QStringLiteral("body"), body},
        {QStringLiteral("actions"), QJsonArray::fromStringList(actions)},
        {QStringLiteral("hints"), hintsJson},
        {QStringLiteral("hintTypes"), hintTypes},
        {QStringLiteral("timeout"), timeout},
        {QStringLiteral("id"), double(id)},
    });
    // Signals sent before the reply, as a server whose user reacts at once (or that closes at once)
    // may send them.
    if (!m_recorder->invokeOnNotify.isEmpty()) emit ActionInvoked(id, m_recorder->invokeOnNotify);
    // Reason 1 means expired in the notification specification. With both options set, the action
    // goes out before the close.
    if (m_recorder->closeOnNotify) emit NotificationClosed(id, 1);
    if (m_recorder->fail) {
        // Turns off the automatic reply. Without it the 0 returned below would be sent as a second
        // answer after the error.
        message.setDelayedReply(true);
        QDBusConnection::sessionBus().send(
            message.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.Failed"),
                                     QStringLiteral("refused by the test server")));
        return 0;
    }
    return id;
}

// Reason 3 means closed by a CloseNotification call. The id isn't looked up, so the signal goes
// out for unknown ids too.
void NotificationsAdaptor::CloseNotification(uint id) {
    emit NotificationClosed(id, 3);
}

QString ControlAdaptor::Calls() {
    return QString::fromUtf8(QJsonDocument(m_recorder->calls).toJson(QJsonDocument::Compact));
}

// Emitted on the other adaptor so that the signal leaves under org.freedesktop.Notifications,
// where clients listen, and not under the control interface. The id isn't checked.
void ControlAdaptor::Invoke(uint id, const QString &actionKey) {
    emit m_recorder->notifications->ActionInvoked(id, actionKey);
}

void ControlAdaptor::Close(uint id, uint reason) {
    emit m_recorder->notifications->NotificationClosed(id, reason);
}

int main(int argc, char **argv) {
    // Line buffering lets READY through a pipe at once; fully buffered, it would stay here while
    // the event loop runs and the starting test would time out.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOption({QStringLiteral("caps"), QStringLiteral("capabilities"), QStringLiteral("list"),
                      QStringLiteral("actions,body,body-markup")});
    parser.addOption({QStringLiteral("fail"), QStringLiteral("refuse every notification")});
    parser.addOption({QStringLiteral("invoke-on-notify"),
                      QStringLiteral("press this action before answering Notify"), QStringLiteral("action")});
    parser.addOption({QStringLiteral("close-on-notify"), QStringLiteral("close before answering Notify")});
    parser.process(app);

    Recorder recorder;
    // Empty parts are dropped, so an empty list gives a server without capabilities.
    recorder.capabilities = parser.value(QStringLiteral("caps")).split(QLatin1Char(','), Qt::SkipEmptyParts);
    recorder.fail = parser.isSet(QStringLiteral("fail"));
    recorder.invokeOnNotify = parser.value(QStringLiteral("invoke-on-notify"));
    recorder.closeOnNotify = parser.isSet(QStringLiteral("close-on-notify"));
    // Declared after the recorder and so destroyed before it: the adaptors, which are root's
    // children, never outlive the state they point to.
    QObject root;
    recorder.notifications = new NotificationsAdaptor(&root, &recorder);
    new ControlAdaptor(&root, &recorder);

    QDBusConnection bus = QDBusConnection::sessionBus();
    // The object is registered before the name, so a client that sees the name appear finds the
    // object there. Registering the name fails if another notification server already holds it.
    if (!bus.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &root) ||
        !bus.registerService(QStringLiteral("org.freedesktop.Notifications"))) {
        std::fprintf(stderr, "notify server: can't register: %s\n", qPrintable(bus.lastError().message()));
        return 1;
    }
    std::printf("READY\n");
    return app.exec();
}

#include "notify_server.moc"
