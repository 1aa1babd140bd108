/*
 * The constructor connects and claims the name, and the destructor gives both up. Check ready()
 * before relying on prepareForSleep(), whose result only says that the signal was queued for
 * sending.
 */
#pragma once
// Plays logind on the test's private system bus: owns org.freedesktop.login1 and sends
// PrepareForSleep as the real one does around a suspend.
#include "Platform/Wake.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>

class FakeLogind {
public:
    // Two instances alive together need different connection names, since the same name would give
    // both one connection. With ownName false, ready() stays false.
    explicit FakeLogind(const QString &connectionName = QStringLiteral("fake-logind"), bool ownName = true)
        : m_bus(QDBusConnection::connectToBus(QDBusConnection::SystemBus, connectionName))
        , m_name(connectionName) {
        if (ownName) m_owns = m_bus.registerService(Platform::Wake::logindService);
    }
    ~FakeLogind() {
        if (m_owns) m_bus.unregisterService(Platform::Wake::logindService);
        QDBusConnection::disconnectFromBus(m_name);
    }

    bool ready() const { return m_bus.isConnected() && m_owns; }

    bool prepareForSleep(bool sleeping) {
        QDBusMessage signal = QDBusMessage::createSignal(
            Platform::Wake::logindPath, Platform::Wake::logindInterface, QStringLiteral("PrepareForSleep"));
        signal << sleeping;
        return m_bus.send(signal);
    }

private:
    QDBusConnection m_bus;
    QString m_name;
    bool m_owns = false;
};
