#pragma once
#include <QByteArray>
#include <QDeadlineTimer>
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
    // No socket: the peer sent `received` (as the TLS layer would hand it over) and hung up;
    // what is written is dropped and startTLS does nothing. Replays a server's bytes through the
    // readers.
    explicit LineConn(QByteArray received);
    ~LineConn();
    LineConn(const LineConn &) = delete;
    LineConn &operator=(const LineConn &) = delete;

    // Upgrades an open plain connection to TLS. It doesn't wait: a failed handshake shows at
    // the next write or read. Bytes already received in the clear at this point came after the
    // server's go-ahead, where only a man in the middle puts them: the connection is closed
    // instead (the next read or write throws MailError::closed), so they are never taken for
    // the server's protected answer.
    void startTLS();

    // Returns once every byte is handed to the socket. Empty data sends nothing.
    void write(const QString &text);
    void write(const QByteArray &bytes);
    void write(const char *text) { write(QByteArray(text)); }

    // The next line without its CR LF. Only CR LF ends a line; invalid UTF-8 becomes U+FFFD.
    QString readLine();
    // Exactly count bytes; bytes that came with an earlier line are served first. With keep, only
    // the first keep bytes are returned and the rest are dropped as they come, never held.
    QByteArray readBytes(qsizetype count, qsizetype keep = maxReadBytes);

    // May be called again; afterwards every read and write throws MailError::closed.
    void close();

    // Bounds one exchange, such as an IMAP command with its whole answer: from now on at most
    // bytes more are handed out by readLine and readBytes (a line's CR LF counted), and no wait
    // runs past the deadline, however often data trickles in. Going over the bytes closes the
    // connection (MailError::closed); passing the deadline throws MailError::timeout. A new
    // call replaces the bound.
    void limitExchange(qsizetype bytes, QDeadlineTimer deadline);
    void unlimitExchange();

    const QString &host() const { return m_host; }
    // Bound of each wait: 30 seconds. Only tests shorten it.
    std::chrono::milliseconds timeout() const { return m_timeout; }
    void setTimeout(std::chrono::milliseconds timeout) { m_timeout = timeout; }
    // Bytes received and not yet handed out.
    QByteArray buffered() const { return m_buffer.mid(m_start); }

private:
    void fill();
    [[noreturn]] void failRead();
    [[noreturn]] void overBudget();
    // The end of the next wait: the timeout from now, or the exchange's deadline when sooner.
    QDeadlineTimer waitDeadline() const;

    std::unique_ptr<QSslSocket> m_socket; // null for a replay
    QByteArray m_buffer;
    qsizetype m_start = 0; // bytes before this were handed out already
    QString m_host;
    std::chrono::milliseconds m_timeout{30000};
    bool m_closed = false;
    qsizetype m_budget = -1; // bytes the exchange may still hand out; -1: no bound
    QDeadlineTimer m_exchangeDeadline{QDeadlineTimer::Forever};
};

} // namespace EmailKit
