/*
 * Locking takes one call on the Secret Service. Unlocking takes two: it opens a session, then
 * sends the password as a secret bound to that session. The calls block, and the result is true
 * when the last one got a normal reply rather than a D-Bus error.
 */
#pragma once
// The headless test keyring (tests/servers/keyring-run.sh): lock it through the Secret Service, or
// unlock it again with its password through gnome-keyring's own interface (a real session would
// show the unlock prompt instead).
#include <QByteArray>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QList>
#include <QString>
#include <QVariant>

namespace TestKeyring {

inline bool setLocked(bool lock) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    const QString name = QStringLiteral("org.freedesktop.secrets");
    const QString root = QStringLiteral("/org/freedesktop/secrets");
    const QDBusObjectPath login(QStringLiteral("/org/freedesktop/secrets/collection/login"));
    if (lock) {
        QDBusMessage m = QDBusMessage::createMethodCall(
            name, root, QStringLiteral("org.freedesktop.Secret.Service"), QStringLiteral("Lock"));
        m << QVariant::fromValue(QList<QDBusObjectPath>{login});
        return bus.call(m).type() == QDBusMessage::ReplyMessage;
    }
    QDBusMessage open = QDBusMessage::createMethodCall(
        name, root, QStringLiteral("org.freedesktop.Secret.Service"), QStringLiteral("OpenSession"));
    // A plain session agrees on no key, so the password can go into the secret below as bare
    // bytes.
    open << QStringLiteral("plain") << QVariant::fromValue(QDBusVariant(QString()));
    const QDBusMessage session = bus.call(open);
    if (session.type() != QDBusMessage::ReplyMessage) return false;
    // The Secret Service's secret structure, whose field order is fixed: session path, parameters,
    // value, content type.
    QDBusArgument secret;
    secret.beginStructure();
    // OpenSession returns the algorithm's output first and the session path second, hence at(1).
    secret << session.arguments().at(1).value<QDBusObjectPath>() << QByteArray()
           << QByteArray("hvn-test-keyring") << QStringLiteral("text/plain");
    secret.endStructure();
    QDBusMessage unlock = QDBusMessage::createMethodCall(
        name, root, QStringLiteral("org.gnome.keyring.InternalUnsupportedGuiltRiddenInterface"),
        QStringLiteral("UnlockWithMasterPassword"));
    unlock << QVariant::fromValue(login) << QVariant::fromValue(secret);
    return bus.call(unlock).type() == QDBusMessage::ReplyMessage;
}

} // namespace TestKeyring
