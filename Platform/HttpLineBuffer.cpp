#include "Platform/HttpLineBuffer.h"

namespace Platform {

void HttpLineBuffer::append(const QByteArray &bytes) {
    // Taken lines are dropped once they are most of the buffer, so moving the rest stays cheap.
    if (m_start > 0 && m_start >= m_bytes.size() / 2) {
        m_bytes.remove(0, m_start);
        m_scanned -= m_start;
        m_start = 0;
    }
    m_bytes += bytes;
}

std::optional<QByteArray> HttpLineBuffer::take(bool atEnd) {
    const qsizetype size = m_bytes.size();
    for (qsizetype i = m_scanned; i < size; ++i) {
        const char c = m_bytes.at(i);
        if (c != '\n' && c != '\r') continue;
        // A carriage return at the very end may be the first half of CR LF.
        if (c == '\r' && i + 1 == size && !atEnd) {
            m_scanned = i;
            return std::nullopt;
        }
        const qsizetype next = (c == '\r' && i + 1 < size && m_bytes.at(i + 1) == '\n') ? i + 2 : i + 1;
        QByteArray line = m_bytes.mid(m_start, i - m_start);
        m_start = m_scanned = next;
        return line;
    }
    m_scanned = size;
    if (atEnd && m_start < size) {
        QByteArray line = m_bytes.mid(m_start);
        m_start = m_scanned = size;
        return line;
    }
    return std::nullopt;
}

QByteArray HttpLineBuffer::takeAll() {
    QByteArray rest = m_start == 0 ? std::move(m_bytes) : m_bytes.mid(m_start);
    m_bytes.clear();
    m_start = m_scanned = 0;
    return rest;
}

} // namespace Platform
