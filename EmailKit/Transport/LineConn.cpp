/*
 * Moves lines and counted bytes over a blocking socket, with or without TLS. Received data
 * collects in m_buffer, where m_start marks how far it has been read; readLine() and readBytes()
 * take from there and call fill() when they need more. limitExchange() sets a byte budget that
 * both reads draw down and a deadline that reads and writes obey. Failures are thrown as
 * MailError, and once m_closed is set no more data comes from the socket.
 */
#include "EmailKit/Transport/LineConn.h"

#include "EmailKit/Transport/MailError.h"
#include "EmailKit/Transport/MailRoutes.h"

#include <QDeadlineTimer>
#include <QSslSocket>

namespace EmailKit {

namespace {

int remainingMs(const QDeadlineTimer &deadline) {
    // Qt's wait calls take a negative time as no limit, so it is held at zero or more.
    return int(std::max<qint64>(0, deadline.remainingTime()));
}

} // namespace

LineConn::LineConn(const QString &host, int port, bool tls)
    : m_socket(std::make_unique<QSslSocket>())
    , m_host(host) {
    if (port <= 0 || port > 65535) throw MailError::connect(host);
    m_socket->setSslConfiguration(MailRoutes::tlsConfiguration());
    // One deadline covers both the connection and the TLS handshake, so together they can't take
    // twice the timeout.
    const QDeadlineTimer deadline(m_timeout);
    if (tls)
        m_socket->connectToHostEncrypted(host, quint16(port));
    else
        m_socket->connectToHost(host, quint16(port));
    bool up = m_socket->waitForConnected(remainingMs(deadline));
    if (up && tls) up = m_socket->waitForEncrypted(remainingMs(deadline));
    if (up) {
        // Commands are written whole; a small write must not wait for the last one's ACK.
        m_socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        return;
    }
    // Worked out before abort(), which resets the socket.
    const bool late = m_socket->error() == QAbstractSocket::SocketTimeoutError || deadline.hasExpired();
    m_socket->abort();
    m_closed = true;
    if (late) throw MailError::timeout();
    throw MailError::connect(host);
}

// Without a socket, reads are served from the given bytes and writes are dropped; when the bytes
// run out, fill() throws closed.
LineConn::LineConn(QByteArray received)
    : m_buffer(std::move(received))
    , m_host(QStringLiteral("localhost")) {}

LineConn::~LineConn() {
    close();
}

void LineConn::startTLS() {
    if (m_closed || !m_socket || m_socket->state() != QAbstractSocket::ConnectedState ||
        m_socket->isEncrypted())
        return;
    // Take in what the kernel already holds, so that bytes sent right behind the go-ahead are
    // seen here rather than fed to the handshake.
    m_socket->waitForReadyRead(0);
    // Bytes received before the handshake came unencrypted and must not be read later as part of
    // the encrypted session. The connection is closed without a throw here; the next read or write
    // throws.
    if (m_start < m_buffer.size() || m_socket->bytesAvailable() > 0) {
        close();
        m_buffer.clear();
        m_start = 0;
        return;
    }
    // This just starts the handshake; a failure shows in a later read or write.
    m_socket->startClientEncryption();
}

void LineConn::write(const QString &text) {
    write(text.toUtf8());
}

void LineConn::write(const QByteArray &bytes) {
    if (bytes.isEmpty()) return;
    if (!m_socket) {
        if (m_closed) throw MailError::closed();
        return;
    }
    if (m_closed || m_socket->state() != QAbstractSocket::ConnectedState) throw MailError::closed();
    // Covers the whole block of bytes, not each wait in the loop.
    const QDeadlineTimer deadline = waitDeadline();
    if (m_socket->write(bytes) != bytes.size()) throw MailError::closed();
    while (m_socket->bytesToWrite() > 0) {
        if (m_socket->state() != QAbstractSocket::ConnectedState) throw MailError::closed();
        if (deadline.hasExpired()) throw MailError::timeout();
        m_socket->waitForBytesWritten(remainingMs(deadline));
    }
    // Hand over what the TLS layer still holds; the kernel takes it without blocking.
    m_socket->flush();
}

void LineConn::failRead() {
    if (m_closed) throw MailError::closed();
    switch (m_socket->error()) {
    case QAbstractSocket::RemoteHostClosedError:
    case QAbstractSocket::SocketTimeoutError:
    case QAbstractSocket::UnknownSocketError:
        throw MailError::closed();
    default:
        // A broken TLS upgrade or a network failure rather than an orderly end.
        throw MailError::connect(m_host);
    }
}

void LineConn::overBudget() {
    // The buffer is emptied as well, because readLine() could otherwise still return lines from it
    // after the close.
    close();
    m_buffer.clear();
    m_start = 0;
    throw MailError::closed();
}

QDeadlineTimer LineConn::waitDeadline() const {
    const QDeadlineTimer own(m_timeout);
    return m_exchangeDeadline < own ? m_exchangeDeadline : own;
}

void LineConn::limitExchange(qsizetype bytes, QDeadlineTimer deadline) {
    // Negative means no bound in m_budget, so a negative argument becomes zero and not unlimited.
    m_budget = std::max<qsizetype>(0, bytes);
    m_exchangeDeadline = deadline;
}

void LineConn::unlimitExchange() {
    m_budget = -1;
    m_exchangeDeadline = QDeadlineTimer(QDeadlineTimer::Forever);
}

// Returns after adding at least one byte, or throws.
void LineConn::fill() {
    if (m_closed || !m_socket) throw MailError::closed();
    const QDeadlineTimer deadline = waitDeadline();
    for (;;) {
        if (const qint64 available = m_socket->bytesAvailable(); available > 0) {
            // Read bytes are cut off once they make up half the buffer, so many short lines don't
            // each cost a move of the rest.
            if (m_start > 0 && m_start >= m_buffer.size() / 2) {
                m_buffer.remove(0, m_start);
                m_start = 0;
            }
            const qsizetype old = m_buffer.size();
            const qsizetype want = qsizetype(std::min<qint64>(available, readChunk));
            m_buffer.resize(old + want);
            const qint64 got = m_socket->read(m_buffer.data() + old, want);
            if (got < 0) {
                m_buffer.resize(old);
                throw MailError::closed();
            }
            m_buffer.resize(old + got);
            if (got > 0) return;
        }
        // Checked after the available bytes, so data that arrived before the peer hung up is still
        // delivered.
        if (m_socket->state() != QAbstractSocket::ConnectedState) failRead();
        if (deadline.hasExpired()) throw MailError::timeout();
        m_socket->waitForReadyRead(remainingMs(deadline));
    }
}

QString LineConn::readLine() {
    // With a bound on the exchange, the line and its CR LF must fit in what is left of it.
    const qsizetype limit = m_budget < 0 ? maxLineBytes : std::min(maxLineBytes, m_budget - 2);
    qsizetype from = m_start;
    for (;;) {
        const qsizetype end = m_buffer.indexOf("\r\n", from);
        // An unfinished line counts with what has arrived so far, so a peer that never sends CR LF
        // is stopped too.
        const qsizetype length = (end >= 0 ? end : m_buffer.size()) - m_start;
        if (length > limit) overBudget();
        if (end >= 0) {
            const QString line = QString::fromUtf8(m_buffer.constData() + m_start, length);
            m_start = end + 2;
            if (m_budget >= 0) m_budget -= length + 2;
            return line;
        }
        // A CR at the very end may still meet its LF.
        const qsizetype searched = m_buffer.size() - m_start;
        fill();
        // Counted from m_start because fill() may have shifted the buffer. After "abc" and a CR,
        // searched is 4 and the search resumes at offset 3, on the CR.
        from = m_start + std::max<qsizetype>(0, searched - 1);
    }
}

QByteArray LineConn::readBytes(qsizetype count, qsizetype keep) {
    if (count < 0 || count > maxReadBytes || (m_budget >= 0 && count > m_budget)) overBudget();
    keep = std::clamp<qsizetype>(keep, 0, count);
    if (m_budget >= 0) m_budget -= count;
    while (m_buffer.size() - m_start < keep)
        fill();
    QByteArray out = m_buffer.mid(m_start, keep);
    m_start += keep;
    // Drops the unwanted rest piece by piece, so its size doesn't matter for memory. With count
    // 100, keep 10 and 30 bytes buffered, 10 are returned, 20 dropped at once and 70 read past.
    for (qsizetype rest = count - keep;;) {
        const qsizetype here = std::min(rest, m_buffer.size() - m_start);
        m_start += here;
        rest -= here;
        if (rest == 0) return out;
        m_buffer.clear();
        m_start = 0;
        fill();
    }
}

void LineConn::close() {
    if (m_closed) return;
    m_closed = true;
    if (!m_socket) return;
    // Say goodbye (TLS close_notify, FIN) without waiting for the peer.
    m_socket->disconnectFromHost();
    // The disconnect may still be pending with data queued; flush() hands that over and abort()
    // then ends it without a wait.
    if (m_socket->state() != QAbstractSocket::UnconnectedState) {
        m_socket->flush();
        m_socket->abort();
    }
}

} // namespace EmailKit
