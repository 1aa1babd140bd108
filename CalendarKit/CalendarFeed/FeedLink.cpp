#include "CalendarKit/CalendarFeed/FeedLink.h"

#include "Platform/Keychain.h"
#include "Platform/Sandbox.h"
#include "Platform/Text.h"

#include <QCoroSignal>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>

namespace CalendarKit::FeedLink {

namespace {

std::optional<QUrl> webAddress(const QString &text) {
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().toLower() != u"https" || url.host().isEmpty()) return std::nullopt;
    return url;
}

} // namespace

std::optional<QUrl> normalize(const QString &pasted) {
    QString text = Platform::Text::trimAll(pasted);
    if (text.left(9).toLower() == u"webcal://") text.replace(0, 9, QStringLiteral("https://"));
    return webAddress(text);
}

std::optional<QUrl> parseStored(const QString &stored) {
    return webAddress(stored);
}

QCoro::Task<bool> mayBeStored() {
    // The in-memory keyring of test modes is only reachable through the keychain itself.
    if (Platform::Sandbox::isOn()) co_return true;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) co_return false;
    static const QString secrets = QStringLiteral("org.freedesktop.secrets");
    static const bool types = [] {
        qDBusRegisterMetaType<QMap<QString, QString>>();
        return true;
    }();
    Q_UNUSED(types);
    QDBusMessage search = QDBusMessage::createMethodCall(secrets, QStringLiteral("/org/freedesktop/secrets"),
                                                         QStringLiteral("org.freedesktop.Secret.Service"),
                                                         QStringLiteral("SearchItems"));
    // The attributes the keychain files its items under (QtKeychain's "server" and "user").
    search << QVariant::fromValue(
        QMap<QString, QString>{{QStringLiteral("server"), service}, {QStringLiteral("user"), account}});
    QDBusPendingCallWatcher watcher(bus.asyncCall(search, 10000));
    co_await qCoro(&watcher, &QDBusPendingCallWatcher::finished);
    const QDBusMessage reply = watcher.reply();
    if (reply.type() != QDBusMessage::ReplyMessage) {
        const QString error = reply.errorName();
        if (error != QLatin1String("org.freedesktop.DBus.Error.ServiceUnknown") &&
            error != QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner"))
            co_return true; // a keyring that is there but failed: the keychain will say
        // No secret service, nor one to start. On KDE the keychain keeps items in KWallet instead.
        for (const char *wallet : {"org.kde.kwalletd6", "org.kde.kwalletd5", "org.kde.kwalletd"})
            if (bus.interface() && bus.interface()->isServiceRegistered(QString::fromLatin1(wallet)))
                co_return true;
        co_return false;
    }
    if (reply.arguments().size() < 2) co_return true;
    const auto unlocked = qdbus_cast<QList<QDBusObjectPath>>(reply.arguments().at(0));
    const auto locked = qdbus_cast<QList<QDBusObjectPath>>(reply.arguments().at(1));
    co_return !unlocked.isEmpty() || !locked.isEmpty();
}

QCoro::Task<std::optional<QString>> read() {
    std::optional<QString> link = co_await Platform::Keychain::get(service, account);
    if (link && link->isEmpty()) link.reset(); // an empty item (another client's) is no link
    co_return link;
}

QCoro::Task<std::optional<QString>> get() {
    try {
        co_return co_await read();
    } catch (const Platform::KeychainError &) {
        co_return std::nullopt;
    }
}

QCoro::Task<> set(std::optional<QString> link) {
    if (link && !link->isEmpty())
        co_await Platform::Keychain::set(service, account, *link);
    else
        co_await Platform::Keychain::remove(service, account);
}

} // namespace CalendarKit::FeedLink
