#include "ThemeKit/SystemScheme.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>

namespace ThemeKit {

namespace {
const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString kNamespace = QStringLiteral("org.freedesktop.appearance");
const QString kKey = QStringLiteral("color-scheme");

// The portal's Read wraps the value in one variant more than ReadOne and the change signal do.
std::optional<bool> schemeFrom(QVariant v) {
    for (int i = 0; i < 3 && v.canConvert<QDBusVariant>() && v.userType() == qMetaTypeId<QDBusVariant>(); ++i)
        v = v.value<QDBusVariant>().variant();
    if (v.userType() == qMetaTypeId<QDBusArgument>()) {
        // A variant that arrived as raw argument: demarshal it.
        QDBusVariant inner;
        v.value<QDBusArgument>() >> inner;
        v = inner.variant();
    }
    bool ok = false;
    const uint scheme = v.toUInt(&ok);
    if (!ok) return std::nullopt;
    if (scheme == 1) return true;
    if (scheme == 2) return false;
    return std::nullopt;
}
} // namespace

SystemScheme &SystemScheme::shared() {
    static SystemScheme *s = new SystemScheme;
    return *s;
}

SystemScheme::SystemScheme() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    // The whole message: QtDBus won't hook this signal to a slot taking a QDBusVariant.
    if (bus.isConnected())
        bus.connect(QString(), kPath, kInterface, QStringLiteral("SettingChanged"), this,
                    SLOT(onSettingChanged(QDBusMessage)));
}

std::optional<bool> SystemScheme::prefersDark() {
    if (!m_read) {
        m_value = read();
        m_read = true;
    }
    return m_value;
}

std::optional<bool> SystemScheme::read() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface()) return std::nullopt;
    // Asking the bus first keeps a missing portal from being activated (and waited for).
    if (!bus.interface()->isServiceRegistered(kService).value()) return std::nullopt;
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Read"));
    call << kNamespace << kKey;
    const QDBusMessage reply = bus.call(call, QDBus::Block, 500);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return std::nullopt;
    return schemeFrom(reply.arguments().constFirst());
}

void SystemScheme::onSettingChanged(const QDBusMessage &message) {
    const QVariantList args = message.arguments();
    if (args.size() < 3 || args.at(0).toString() != kNamespace || args.at(1).toString() != kKey) return;
    const std::optional<bool> next = schemeFrom(args.at(2));
    const bool differs = !m_read || next != m_value;
    m_value = next;
    m_read = true;
    if (differs) emit changed();
}

} // namespace ThemeKit
