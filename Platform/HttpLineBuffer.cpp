#include "Platform/HttpLineBuffer.h"

#include <utility>

namespace Platform {

std::optional<QByteArray> HttpLineBuffer::take(bool atEnd) {
    for (qsizetype i = 0; i < m_pending.size(); ++i) {
        const char c = m_pending.at(i);
        if (c != '\n' && c != '\r') continue;
        // A carriage return at the very end may be the first half of CR LF.
        if (c == '\r' && i + 1 == m_pending.size() && !atEnd) return std::nullopt;
        const qsizetype next =
            (c == '\r' && i + 1 < m_pending.size() && m_pending.at(i + 1) == '\n') ? i + 2 : i + 1;
        QByteArray line = m_pending.left(i);
        m_pending.remove(0, next);
        return line;
    }
    if (atEnd && !m_pending.isEmpty()) return std::exchange(m_pending, {});
    return std::nullopt;
}

} // namespace Platform
