#pragma once
// A loopback HTTP/1.1 server for the model clients' wire tests, plain or TLS (with a certificate of
// the test CA, tests/servers/https-make-certs.sh). Each request is recorded with its raw head and
// body and answered by the test's script: pieces of bytes sent one after another with pauses
// (an event stream arrives as it would from the real service), then the connection is closed or
// held open. Main thread only.
#include <QByteArray>
#include <QFile>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpServer>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>

class FakeHttpServer : public QTcpServer {
public:
    struct Request {
        QByteArray method, path;
        QByteArray head;                       // request line and header lines, as sent
        QList<QByteArray> headerNames;         // lower-case, in the order sent
        QHash<QByteArray, QByteArray> headers; // lower-case name → value
        QByteArray body;
    };
    struct Piece {
        QByteArray bytes;
        int pauseMs = 0; // before the piece
    };
    // After the pieces, the same bytes again and again: never more than a little ahead of what
    // the client reads, so a server that sends for ever holds little memory of its own.
    struct Flood {
        QByteArray unit;
        qint64 bytes = -1; // in all, in whole units; -1: until the client hangs up
        int pauseMs = 0;   // before each unit; 0: as fast as the client reads
    };
    struct Script {
        QList<Piece> pieces;
        bool hold = false; // keep the connection open after the last piece (and the flood)
        std::optional<Flood> flood;
    };
    using Handler = std::function<Script(const Request &)>;

    // A whole answer with Content-Length.
    static Script answer(int status, const QByteArray &body,
                         const QByteArray &contentType = "application/json") {
        return {{{head(status, contentType) + "Content-Length: " + QByteArray::number(body.size()) +
                      "\r\nConnection: close\r\n\r\n" + body,
                  0}},
                false};
    }
    // An answer whose body comes in timed chunks (Transfer-Encoding: chunked), as an event stream.
    static Script chunked(int status, const QList<Piece> &chunks, const QByteArray &contentType,
                          bool finish = true) {
        Script s;
        s.pieces << Piece{
            head(status, contentType) + "Transfer-Encoding: chunked\r\nConnection: close\r\n\r\n", 0};
        for (const Piece &c : chunks)
            s.pieces << Piece{QByteArray::number(c.bytes.size(), 16) + "\r\n" + c.bytes + "\r\n", c.pauseMs};
        if (finish)
            s.pieces << Piece{"0\r\n\r\n", 0};
        else
            s.hold = true;
        return s;
    }
    // A chunked answer that begins with the pieces and then sends unit as a chunk of its own,
    // again and again, for ever (one each pauseMs).
    static Script endless(int status, const QList<Piece> &chunks, const QByteArray &contentType,
                          const QByteArray &unit, int pauseMs = 0) {
        Script s = chunked(status, chunks, contentType, false);
        s.flood = Flood{QByteArray::number(unit.size(), 16) + "\r\n" + unit + "\r\n", -1, pauseMs};
        return s;
    }
    // An answer of about bytes bytes of unit, announced with its Content-Length.
    static Script huge(int status, const QByteArray &unit, qint64 bytes,
                       const QByteArray &contentType = "application/json") {
        const qint64 length = bytes / unit.size() * unit.size();
        return {{{head(status, contentType) + "Content-Length: " + QByteArray::number(length) +
                      "\r\nConnection: close\r\n\r\n",
                  0}},
                false,
                Flood{unit, length, 0}};
    }
    static QByteArray head(int status, const QByteArray &contentType) {
        return "HTTP/1.1 " + QByteArray::number(status) + " Fake\r\nContent-Type: " + contentType + "\r\n";
    }

    // certDir empty: plain http.
    explicit FakeHttpServer(const QString &certDir = {}) {
        if (!certDir.isEmpty()) {
            QFile crt(certDir + QStringLiteral("/server.crt"));
            QFile key(certDir + QStringLiteral("/server.key"));
            if (crt.open(QIODevice::ReadOnly)) m_cert = QSslCertificate(crt.readAll(), QSsl::Pem);
            if (key.open(QIODevice::ReadOnly)) m_key = QSslKey(key.readAll(), QSsl::Rsa, QSsl::Pem);
            m_tls = true;
        }
        listen(QHostAddress::LocalHost, 0);
    }
    ~FakeHttpServer() override {
        for (const QPointer<QTcpSocket> &s : m_open)
            if (s) s->abort();
    }

    QString base() const {
        return QStringLiteral("%1://%2:%3")
            .arg(m_tls ? QStringLiteral("https") : QStringLiteral("http"),
                 m_tls ? QStringLiteral("localhost") : QStringLiteral("127.0.0.1"))
            .arg(serverPort());
    }
    void onRequest(Handler handler) { m_handler = std::move(handler); }
    // Drops every connection that is still open (a held stream breaks off).
    void dropAll() {
        for (const QPointer<QTcpSocket> &s : m_open)
            if (s) s->abort();
    }

    QList<Request> requests;

protected:
    void incomingConnection(qintptr fd) override {
        QTcpSocket *socket;
        if (m_tls) {
            auto *tls = new QSslSocket(this);
            tls->setSocketDescriptor(fd);
            tls->setLocalCertificate(m_cert);
            tls->setPrivateKey(m_key);
            tls->startServerEncryption();
            socket = tls;
        } else {
            socket = new QTcpSocket(this);
            socket->setSocketDescriptor(fd);
        }
        m_open << socket;
        auto *in = new QByteArray;
        connect(socket, &QObject::destroyed, [in] { delete in; });
        connect(socket, &QAbstractSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QIODevice::readyRead, socket, [this, socket, in] {
            *in += socket->readAll();
            const qsizetype end = in->indexOf("\r\n\r\n");
            if (end < 0) return;
            Request r;
            r.head = in->left(end + 2);
            const QList<QByteArray> lines = in->left(end).split('\n');
            const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
            r.method = first.value(0);
            r.path = first.value(1);
            for (qsizetype i = 1; i < lines.size(); ++i) {
                const qsizetype colon = lines[i].indexOf(':');
                if (colon <= 0) continue;
                const QByteArray name = lines[i].left(colon).trimmed().toLower();
                r.headerNames << name;
                r.headers.insert(name, lines[i].mid(colon + 1).trimmed());
            }
            const qsizetype length = r.headers.value("content-length", "0").toLongLong();
            if (in->size() < end + 4 + length) return;
            r.body = in->mid(end + 4, length);
            in->clear();
            requests << r;
            const Script script = m_handler ? m_handler(r) : answer(404, "{}");
            play(socket, script, 0);
        });
    }

private:
    void play(QPointer<QTcpSocket> socket, Script script, qsizetype at) {
        if (!socket) return;
        if (at == script.pieces.size()) {
            if (script.flood) {
                flood(socket, script);
                return;
            }
            if (!script.hold) {
                socket->flush();
                socket->disconnectFromHost();
            }
            return;
        }
        const Piece piece = script.pieces.at(at);
        const auto send = [this, socket, script, at, piece] {
            if (!socket) return;
            socket->write(piece.bytes);
            socket->flush();
            play(socket, script, at + 1);
        };
        if (piece.pauseMs > 0)
            QTimer::singleShot(piece.pauseMs, this, send);
        else
            send();
    }

    void flood(QPointer<QTcpSocket> socket, Script script) {
        const Flood f = *script.flood;
        script.flood.reset();
        auto sent = std::make_shared<qint64>(0);
        auto done = [f, sent] { return f.bytes >= 0 && *sent >= f.bytes; };
        auto finish = [this, socket, script] { play(socket, script, script.pieces.size()); };
        if (f.pauseMs > 0) {
            auto *timer = new QTimer(socket);
            connect(timer, &QTimer::timeout, socket, [socket, f, sent, done, finish, timer] {
                if (done()) {
                    timer->stop();
                    timer->deleteLater();
                    finish();
                    return;
                }
                socket->write(f.unit);
                *sent += f.unit.size();
            });
            timer->start(f.pauseMs);
            return;
        }
        auto finished = std::make_shared<bool>(false);
        // Over TLS, what is written is encrypted at once into a buffer of its own.
        auto pending = [socket] {
            auto *tls = qobject_cast<QSslSocket *>(socket.data());
            return socket->bytesToWrite() + (tls ? tls->encryptedBytesToWrite() : 0);
        };
        auto pump = [socket, f, sent, done, finish, finished, pending] {
            if (!socket || *finished) return;
            while (!done() && pending() < 256 * 1024) {
                socket->write(f.unit);
                *sent += f.unit.size();
            }
            if (!done()) return;
            *finished = true;
            finish();
        };
        connect(socket, &QIODevice::bytesWritten, socket, pump);
        if (auto *tls = qobject_cast<QSslSocket *>(socket.data()))
            connect(tls, &QSslSocket::encryptedBytesWritten, socket, pump);
        pump();
    }

    bool m_tls = false;
    QSslCertificate m_cert;
    QSslKey m_key;
    Handler m_handler;
    QList<QPointer<QTcpSocket>> m_open;
};
