/*
 * Runs the server as a child process and talks to it over its control interface. start() must have
 * returned true before calls(), invoke() or close() can reach it; the destructor stops the
 * process, also after a failed start.
 */
#pragma once
// Starts and drives tests/Platform/notify_server.cpp on the test's session bus.
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDeadlineTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QThread>

#include "servers/Deadline.h"

class NotifyServerProcess {
public:
    ~NotifyServerProcess() { stop(); }

    bool start(const QStringList &args = {}) {
        m_process.setProgram(QStringLiteral(HVN_NOTIFY_SERVER));
        m_process.setArguments(args);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start();
        // The server prints READY once its object and name are registered, so calls can follow at
        // once. If it can't register, it exits without that line and this returns false.
        if (!m_process.waitForReadyRead(HvnTest::deadlineMs())) return false;
        return m_process.readLine().trimmed() == "READY";
    }

    // Asks the process to end, kills it after 5 seconds, and does nothing if it isn't running.
    void stop() {
        if (m_process.state() == QProcess::NotRunning) return;
        m_process.terminate();
        if (!m_process.waitForFinished(5000)) m_process.kill();
        m_process.waitForFinished(2000);
        // Wait until the bus has dropped the name, so the next test starts from nothing.
        QDeadlineTimer deadline(5000);
        while (!deadline.hasExpired() && QDBusConnection::sessionBus().interface()->isServiceRegistered(
                                             QStringLiteral("org.freedesktop.Notifications")))
            QThread::msleep(10);
    }

    // A failed call has no usable reply and also gives an empty array, so empty alone doesn't
    // prove that Notify was not called.
    QJsonArray calls() const {
        const QDBusMessage reply = control(QStringLiteral("Calls"), {});
        return QJsonDocument::fromJson(reply.arguments().value(0).toString().toUtf8()).array();
    }

    void invoke(uint id, const QString &action) const { control(QStringLiteral("Invoke"), {id, action}); }
    void close(uint id, uint reason) const { control(QStringLiteral("Close"), {id, reason}); }

private:
    // Blocks until the server has answered, or for 5 seconds at most.
    QDBusMessage control(const QString &method, const QVariantList &args) const {
        QDBusMessage m = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("/org/freedesktop/Notifications"),
            QStringLiteral("com.halvenor.test.NotifyServer"), method);
        m.setArguments(args);
        return QDBusConnection::sessionBus().call(m, QDBus::Block, 5000);
    }

    QProcess m_process;
};
