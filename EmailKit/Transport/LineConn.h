#pragma once
#include <QByteArray>
#include <QString>
#include <chrono>
#include <memory>

class QSslSocket;

namespace EmailKit {

// The mail tool's one network primitive: a blocking CR LF line connection, TLS from the first
// byte or upgraded later, every wait bounded. It belongs to one worker thread for its whole
// life: create, use and close it inside one closure given to Platform::background, never on
// the main thread. Every failure is a MailError.
class LineConn {
public:
    // A line longer than this, or a byte count asked for above it, ends the connection
    // (MailError::closed) instead of growing the buffer without bound.
    static constexpr qsizetype maxLineBytes = 64 * 1024 * 1024;
    static constexpr qsizetype maxReadBytes = 64 * 1024 * 1024;
    static constexpr qsizetype readChunk = 65536;

    // Connects within the timeout; tls: TLS from the first byte. Certificates and the host
    // name are checked against MailRoutes' trust store.
    LineConn(const QString &host, int port, bool tls);
    // No socket: the peer sent `received` and hung up; what is written is dropped. Replays a
    // server's bytes through the readers.
    explicit LineConn(QByteArray received);
    ~LineConn();
    LineConn(const LineConn &) = delete;
    LineConn &operator=(const LineConn &) = delete;

    // Upgrades an open plain connection to TLS. It doesn't wait: a failed handshake shows at
    // the next write or read.
    void startTLS();

    // Returns once every byte is handed to the socket. Empty data sends nothing.
    void write(const QString &text);
    void write(const QByteArray &bytes);
    void write(const char *text) { write(QByteArray(text)); }

    // The next line without its CR LF. Only CR LF ends a line; invalid UTF-8 becomes U+FFFD.
    QString readLine();
    // Exactly count bytes; bytes that came with an earlier line are served first.
    QByteArray readBytes(qsizetype count);

    // May be called again; afterwards every read and write throws MailError::closed.
    void close();

    const QString &host() const { return m_host; }
    // Bound of each wait: 30 seconds. Only tests shorten it.
    std::chrono::milliseconds timeout() const { return m_timeout; }
    void setTimeout(std::chrono::milliseconds timeout) { m_timeout = timeout; }
    // Bytes received and not yet handed out.
    QByteArray buffered() const { return m_buffer.mid(m_start); }

private:
    void fill();
    [[noreturn]] void failRead();

    std::unique_ptr<QSslSocket> m_socket; // null for a replay
    QByteArray m_buffer;
    qsizetype m_start = 0; // bytes before this were handed out already
    QString m_host;
    std::chrono::milliseconds m_timeout{30000};
    bool m_closed = false;
};

} // namespace EmailKit
