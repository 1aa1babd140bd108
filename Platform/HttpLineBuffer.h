#pragma once
#include <QByteArray>
#include <optional>

namespace Platform {

// The bytes of an answer that arrived but are not yet read as lines. A line ends at a line feed, a
// carriage return or both; it comes out without its end. However the bytes are cut into pieces,
// the same lines come out.
class HttpLineBuffer {
public:
    void append(const QByteArray &bytes) { m_pending += bytes; }
    // The next whole line, or nullopt until more bytes arrive. With atEnd (no more bytes will come)
    // a last line without its end is whole too.
    std::optional<QByteArray> take(bool atEnd);

private:
    QByteArray m_pending;
};

} // namespace Platform
