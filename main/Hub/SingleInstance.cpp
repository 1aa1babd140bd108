/*
 * Keeps one copy per folder by a lock file, with a local socket beside it through which later
 * copies reach the first. claim() takes the lock and then listens; a copy that doesn't get it
 * sends "activate" and returns false. The lock lasts as long as the object, so the copy that stays
 * must keep the object for its whole run.
 */
#include "main/Hub/SingleInstance.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>
#include <unistd.h>

namespace Halvenor {

namespace {
const QString kName = QStringLiteral("com.halvenor.Halvenor");
const QByteArray kActivate = QByteArrayLiteral("activate\n");
} // namespace

QString SingleInstance::defaultFolder() {
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty()) dir = QDir::tempPath() + QStringLiteral("/halvenor-") + QString::number(getuid());
    return dir;
}

SingleInstance::SingleInstance(QString folder, QObject *parent)
    : QObject(parent)
    , m_folder(folder.isEmpty() ? defaultFolder() : std::move(folder)) {}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::claim() {
    QDir().mkpath(m_folder);
    m_lock = std::make_unique<QLockFile>(m_folder + QLatin1Char('/') + kName + QStringLiteral(".lock"));
    // A lock left by a copy that died is taken over (QLockFile checks the owner's process).
    m_lock->setStaleLockTime(0);
    if (!m_lock->tryLock(0)) {
        askRunningCopy();
        return false;
    }
    // Only the holder of the lock gets here, so removing the socket file doesn't cut off another
    // holder.
    const QString socket = m_folder + QLatin1Char('/') + kName + QStringLiteral(".sock");
    QLocalServer::removeServer(socket); // a socket file left by a copy that died
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    m_server->listen(socket);
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *peer = m_server->nextPendingConnection()) {
            connect(peer, &QLocalSocket::readyRead, this, [this, peer] {
                if (peer->readAll().contains("activate")) emit activateRequested();
                peer->disconnectFromServer();
            });
            connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
        }
    });
    return true;
}

bool SingleInstance::askRunningCopy() {
    const QString socket = m_folder + QLatin1Char('/') + kName + QStringLiteral(".sock");
    // The running copy may have taken the lock a moment ago and not be listening yet.
    const QDeadlineTimer deadline(5000);
    while (!deadline.hasExpired()) {
        // A fresh socket for each try, with a 50 ms pause between tries.
        QLocalSocket peer;
        peer.connectToServer(socket);
        if (peer.waitForConnected(500)) {
            peer.write(kActivate);
            peer.waitForBytesWritten(1000);
            // The other side hangs up once it has read the request; waiting for that, up to a
            // second, keeps this copy from quitting too early. True tells only that a connection
            // was made.
            peer.waitForDisconnected(1000);
            return true;
        }
        QThread::msleep(50);
    }
    return false;
}

} // namespace Halvenor
