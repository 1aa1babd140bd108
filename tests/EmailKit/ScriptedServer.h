#pragma once
// A one-connection loopback server for transport tests. It runs on the test's main thread and
// plays a script (send bytes, wait for a line, pause, upgrade to TLS, close) against a client
// that runs on a worker thread, recording everything the client sent. TLS uses the test CA's
// certificates made by tests/servers/make_test_certs.sh.
#include <QFile>
#include <QHostAddress>
#include <QList>
#include <QProcess>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpServer>
#include <QTimer>
#include <memory>

class ScriptedServer : public QTcpServer {
public:
    enum class Security { tls, plain };

    ScriptedServer(const QString &certDir, Security security,
                   const QString &certName = QStringLiteral("server"))
        : m_tls(security == Security::tls) {
        QFile crt(certDir + QLatin1Char('/') + certName + QStringLiteral(".crt"));
        QFile key(certDir + QLatin1Char('/') + certName + QStringLiteral(".key"));
        if (crt.open(QIODevice::ReadOnly)) m_cert = QSslCertificate(crt.readAll(), QSsl::Pem);
        if (key.open(QIODevice::ReadOnly)) m_key = QSslKey(key.readAll(), QSsl::Rsa, QSsl::Pem);
        listen(QHostAddress::LocalHost, 0);
    }

    // Makes the test CA and certificates in dir; true on success.
    static bool makeCertificates(const QString &dir) {
        return QProcess::execute(QStringLiteral(HVN_SERVERS "/make_test_certs.sh"), {dir}) == 0;
    }

    quint16 port() const { return serverPort(); }

    ScriptedServer &send(const QByteArray &bytes) { return add({Step::send, bytes, 0}); }
    // Sends unit again and again, bytes in all (whole units; -1: until the client hangs up), one
    // each pauseMs or, with 0, as fast as the client reads: never far ahead of the client, so the
    // server itself holds little memory.
    ScriptedServer &flood(const QByteArray &unit, qint64 bytes = -1, int pauseMs = 0) {
        return add({Step::flood, unit, pauseMs, bytes});
    }
    // Waits for one CR LF line from the client and records it without the CR LF.
    ScriptedServer &readLine() { return add({Step::readLine, {}, 0}); }
    ScriptedServer &readBytes(int count) { return add({Step::readBytes, {}, count}); }
    ScriptedServer &pause(int ms) { return add({Step::pause, {}, ms}); }
    ScriptedServer &startTls() { return add({Step::startTls, {}, 0}); }
    ScriptedServer &hangUp() { return add({Step::hangUp, {}, 0}); }
    // Stops taking bytes off the socket, so the client's writes back up.
    ScriptedServer &stopReading() { return add({Step::stopReading, {}, 0}); }

    // What readLine and readBytes steps took, in order.
    const QList<QByteArray> &received() const { return m_received; }
    // Bytes the client sent beyond what the script read.
    QByteArray unread() const { return m_in; }
    bool finished() const { return m_socket && m_next == m_steps.size() && !m_waiting; }
    // Whether the connection was encrypted when each recorded item arrived.
    const QList<bool> &receivedEncrypted() const { return m_receivedEncrypted; }

protected:
    void incomingConnection(qintptr fd) override {
        if (m_socket) {
            QTcpSocket extra;
            extra.setSocketDescriptor(fd);
            extra.abort();
            return;
        }
        m_socket = new QSslSocket(this);
        m_socket->setSocketDescriptor(fd);
        m_socket->setLocalCertificate(m_cert);
        m_socket->setPrivateKey(m_key);
        QObject::connect(m_socket, &QSslSocket::readyRead, this, [this] {
            if (!m_reading) return;
            m_in += m_socket->readAll();
            advance();
        });
        QObject::connect(m_socket, &QSslSocket::encrypted, this, [this] {
            m_waiting = false;
            advance();
        });
        if (m_tls) {
            m_waiting = true;
            m_socket->startServerEncryption();
        } else {
            advance();
        }
    }

private:
    struct Step {
        enum Kind { send, flood, readLine, readBytes, pause, startTls, hangUp, stopReading } kind;
        QByteArray data;
        int n;
        qint64 total = 0;
    };

    ScriptedServer &add(Step step) {
        m_steps.append(step);
        return *this;
    }

    void record(const QByteArray &bytes) {
        m_received.append(bytes);
        m_receivedEncrypted.append(m_socket->isEncrypted());
    }

    void advance() {
        while (!m_waiting && m_next < m_steps.size()) {
            const Step &step = m_steps[m_next];
            switch (step.kind) {
            case Step::send:
                m_socket->write(step.data);
                break;
            case Step::flood:
                m_waiting = true;
                QTimer::singleShot(0, this, [this, step] { pump(step, 0); });
                break;
            case Step::readLine: {
                const qsizetype end = m_in.indexOf("\r\n");
                if (end < 0) return;
                record(m_in.left(end));
                m_in.remove(0, end + 2);
                break;
            }
            case Step::readBytes:
                if (m_in.size() < step.n) return;
                record(m_in.left(step.n));
                m_in.remove(0, step.n);
                break;
            case Step::pause:
                m_waiting = true;
                QTimer::singleShot(step.n, this, [this] {
                    m_waiting = false;
                    advance();
                });
                break;
            case Step::startTls:
                m_waiting = true;
                m_socket->startServerEncryption();
                break;
            case Step::hangUp:
                m_socket->disconnectFromHost();
                break;
            case Step::stopReading:
                m_reading = false;
                m_socket->setReadBufferSize(1);
                break;
            }
            ++m_next;
        }
    }

    // One round of a flood step: writes until the socket holds a little or the step is done.
    void pump(const Step &step, qint64 sent) {
        const auto done = [&] {
            return (step.total >= 0 && sent >= step.total) ||
                   m_socket->state() != QAbstractSocket::ConnectedState;
        };
        if (step.n > 0 && !done()) {
            m_socket->write(step.data);
            sent += step.data.size();
        }
        // Over TLS, what is written is encrypted at once into a buffer of its own.
        while (step.n == 0 && !done() &&
               m_socket->bytesToWrite() + m_socket->encryptedBytesToWrite() < 256 * 1024) {
            m_socket->write(step.data);
            sent += step.data.size();
        }
        if (done()) {
            m_waiting = false;
            advance();
            return;
        }
        // Go on once the socket has passed bytes on, or after the pause.
        auto *context = new QObject(this);
        auto fired = std::make_shared<bool>(false);
        const auto again = [this, step, sent, context, fired] {
            if (*fired) return;
            *fired = true;
            context->deleteLater();
            pump(step, sent);
        };
        if (step.n > 0) {
            QTimer::singleShot(step.n, context, again);
        } else {
            QObject::connect(m_socket, &QIODevice::bytesWritten, context, again);
            QObject::connect(m_socket, &QSslSocket::encryptedBytesWritten, context, again);
            QObject::connect(m_socket, &QAbstractSocket::disconnected, context, again);
        }
    }

    bool m_tls;
    QSslCertificate m_cert;
    QSslKey m_key;
    QSslSocket *m_socket = nullptr;
    QList<Step> m_steps;
    qsizetype m_next = 0;
    bool m_waiting = false;
    bool m_reading = true;
    QByteArray m_in;
    QList<QByteArray> m_received;
    QList<bool> m_receivedEncrypted;
};
