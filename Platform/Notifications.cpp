/*
 * Sends notifications to the desktop's server over the session bus and passes clicks on them to
 * the router. Showing one asks for the server's capabilities, sends Notify and files the returned
 * id with the request's data; the two signal handlers look that id up, so a click finds its
 * identifier and a closed notification is forgotten. Signals may come before the id is known, so
 * unknown ones are kept while a Notify is under way and replayed after its reply. A separate watch
 * on the service name reports when a server comes or goes.
 */
#include "Platform/Notifications.h"

#include "Platform/NotificationError.h"
#include "Platform/Sandbox.h"

#include <QCoroSignal>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusServiceWatcher>
#include <QPointer>
#include <utility>

namespace Platform {

namespace {

const QString service = QStringLiteral("org.freedesktop.Notifications");
const QString path = QStringLiteral("/org/freedesktop/Notifications");
const QString interface = QStringLiteral("org.freedesktop.Notifications");
constexpr int callTimeoutMs = 10000;

NotificationError errorOf(const QDBusMessage &reply) {
    // These errors mean nobody is behind the name, and NotificationScheduler keeps such a request
    // for later; others, a call that timed out among them, count as Failed.
    static const QStringList absent = {
        QStringLiteral("org.freedesktop.DBus.Error.ServiceUnknown"),
        QStringLiteral("org.freedesktop.DBus.Error.NameHasNoOwner"),
        QStringLiteral("org.freedesktop.DBus.Error.Disconnected"),
    };
    const QString detail = reply.errorName() + QStringLiteral(": ") + reply.errorMessage();
    return NotificationError(absent.contains(reply.errorName()) ? NotificationError::Kind::NoService
                                                                : NotificationError::Kind::Failed,
                             detail);
}

QCoro::Task<QDBusMessage> call(QDBusConnection bus, QDBusMessage message) {
    QDBusPendingCallWatcher watcher(bus.asyncCall(message, callTimeoutMs));
    if (!watcher.isFinished()) co_await qCoro(&watcher, &QDBusPendingCallWatcher::finished);
    const QDBusMessage reply = watcher.reply();
    if (reply.type() == QDBusMessage::ErrorMessage) throw errorOf(reply);
    co_return reply;
}

// Servers that advertise "body-markup" read the body as a small HTML subset: a to-do titled
// "Fish & chips <3" must reach the screen as written.
QString escapedBody(const QString &body) {
    QString out;
    out.reserve(body.size());
    for (const QChar c : body) {
        if (c == QLatin1Char('&'))
            out += QStringLiteral("&amp;");
        else if (c == QLatin1Char('<'))
            out += QStringLiteral("&lt;");
        else if (c == QLatin1Char('>'))
            out += QStringLiteral("&gt;");
        else
            out += c;
    }
    return out;
}

} // namespace

Notifications &Notifications::shared() {
    static Notifications *notifications =
        new Notifications(QDBusConnection::sessionBus(), NotificationRouter::shared());
    return *notifications;
}

Notifications::Notifications(const QDBusConnection &bus, NotificationRouter &router, QObject *parent)
    : QObject(parent)
    , m_bus(bus)
    , m_router(router) {
    if (m_bus.isConnected()) {
        auto *watcher =
            new QDBusServiceWatcher(service, m_bus, QDBusServiceWatcher::WatchForOwnerChange, this);
        connect(watcher, &QDBusServiceWatcher::serviceOwnerChanged, this, &Notifications::onOwnerChanged);
        // The watcher reports only changes, so the state at the start is asked for, and only once
        // the watch is set up, so that no change falls between.
        m_running = m_bus.interface() && m_bus.interface()->isServiceRegistered(service).value();
        // Subscribed before anything is shown: a fast server's signal may overtake the Notify reply.
        m_bus.connect(service, path, interface, QStringLiteral("ActionInvoked"), this,
                      SLOT(onActionInvoked(uint, QString)));
        m_bus.connect(service, path, interface, QStringLiteral("NotificationClosed"), this,
                      SLOT(onClosed(uint, uint)));
    }
}

bool Notifications::serviceRunning() const {
    return m_running || Sandbox::isOn();
}

std::optional<QString> Notifications::reminderProblem() const {
    if (serviceRunning()) return std::nullopt;
    const QString why = m_bus.isConnected() ? QStringLiteral("no notification service is running")
                                            : QStringLiteral("the desktop’s message bus can’t be reached");
    return QStringLiteral("Reminders can’t be shown on this desktop: %1. Halvenor shows them as soon as a "
                          "notification service starts.")
        .arg(why);
}

void Notifications::onOwnerChanged(const QString &, const QString &, const QString &newOwner) {
    const bool running = !newOwner.isEmpty();
    // A handover straight from one server to another leaves the name owned, so nothing is emitted.
    if (running == m_running) return;
    m_running = running;
    emit serviceChanged(running);
}

void Notifications::setCategories(const QList<NotificationCategory> &categories) {
    m_categories = categories;
}

QStringList Notifications::actionsFor(const NotificationRequest &request) const {
    // Notify takes a flat list of id and title pairs: a category with DONE titled "Mark Done"
    // gives four strings, the default pair first.
    QStringList actions{NotificationResponse::defaultAction, defaultActionTitle};
    for (const NotificationCategory &category : m_categories) {
        if (category.identifier != request.category || request.category.isEmpty()) continue;
        for (const NotificationAction &action : category.actions)
            actions << action.identifier << action.title;
    }
    return actions;
}

QCoro::Task<uint> Notifications::show(NotificationRequest request) {
    if (Sandbox::isOn()) {
        emit shown(request, 0);
        co_return 0u;
    }
    if (!m_bus.isConnected())
        throw NotificationError(NotificationError::Kind::NoService, m_bus.lastError().message());

    // The object may be destroyed during a co_await, so self is tested before a member is touched
    // again.
    QPointer<Notifications> self(this);
    const QDBusMessage caps = co_await call(
        m_bus, QDBusMessage::createMethodCall(service, path, interface, QStringLiteral("GetCapabilities")));
    if (!self) co_return 0u;
    const QStringList capabilities = caps.arguments().value(0).toStringList();

    // The urgency hint has to travel as a D-Bus byte, hence uchar; a plain int would go out as a
    // 32-bit value.
    QVariantMap hints{
        {QStringLiteral("desktop-entry"), appName},
        {QStringLiteral("urgency"), QVariant::fromValue<uchar>(1)},
    };
    if (!request.sound) hints.insert(QStringLiteral("suppress-sound"), true);

    QDBusMessage notify = QDBusMessage::createMethodCall(service, path, interface, QStringLiteral("Notify"));
    // An identifier still on record sends its old id, which asks the server to replace that
    // notification; 0 asks for a new one, and -1 leaves the expiry to the server.
    notify << appName << m_idOfIdentifier.value(request.identifier, 0u) << QString() << request.title
           << (capabilities.contains(QStringLiteral("body-markup")) ? escapedBody(request.body)
                                                                    : request.body)
           << actionsFor(request) << hints << int(-1);
    // Raised before Notify goes out, so the handlers keep early signals from the first moment.
    // Each way out that finds the object alive lowers it once through settle().
    ++m_inFlight;
    QDBusMessage reply;
    try {
        reply = co_await call(m_bus, notify);
    } catch (...) {
        if (self) settle();
        throw;
    }
    if (!self) co_return 0u;
    const uint id = reply.arguments().value(0).toUInt();

    // Filed before the replay below, or the handlers would not know the id and would put the
    // signals back into m_early.
    m_shown.insert(id, Shown{request.identifier, request.category, request.userInfo});
    m_idOfIdentifier.insert(request.identifier, id);
    // Signals about this id that overtook the reply to Notify, in the order they came.
    const QList<Early> early = std::exchange(m_early, {});
    // Signals for other ids go back, as they may belong to another show() still waiting for its
    // reply.
    for (const Early &e : early) {
        if (e.id != id)
            m_early.append(e);
        else if (e.closed)
            onClosed(e.id, 0);
        else
            onActionInvoked(e.id, e.actionKey);
    }
    settle();
    emit shown(request, id);
    co_return id;
}

void Notifications::settle() {
    // With two calls under way, the first to end leaves the kept signals for the second; after the
    // last, no reply can claim them.
    if (--m_inFlight == 0) m_early.clear();
}

void Notifications::onActionInvoked(uint id, const QString &actionKey) {
    // Every client on the bus hears every ActionInvoked: only ours are answered.
    const auto it = m_shown.constFind(id);
    if (it == m_shown.cend()) {
        if (m_inFlight > 0) m_early.append(Early{id, actionKey, false});
        return;
    }
    // The entry stays until the server reports it closed, so a second action on it is delivered
    // too.
    m_router.deliver(NotificationResponse{it->identifier, actionKey, it->category, it->userInfo});
}

void Notifications::onClosed(uint id, uint) {
    const auto it = m_shown.constFind(id);
    if (it == m_shown.cend()) {
        if (m_inFlight > 0) m_early.append(Early{id, QString(), true});
        return;
    }
    // If an identifier was shown again as 8 while 7 was still open, closing 7 must leave the link
    // to 8.
    if (m_idOfIdentifier.value(it->identifier) == id) m_idOfIdentifier.remove(it->identifier);
    m_shown.erase(it);
}

} // namespace Platform
