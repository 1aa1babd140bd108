#pragma once
#include <QByteArray>
#include <optional>

namespace Platform {

// The bytes of an answer that arrived but are not yet read as lines. A line ends at a line feed, a
// carriage return or both; it comes out without its end. However the bytes are cut into pieces,
// the same lines come out, and each byte is looked at about once: a long line arriving in many
// small pieces costs no more than in one.
class HttpLineBuffer {
public:
    void append(const QByteArray &bytes);
    // The next whole line, or nullopt until more bytes arrive. With atEnd (no more bytes will come)
    // a last line without its end is whole too.
    std::optional<QByteArray> take(bool atEnd);
    // Every byte not yet taken, at once.
    QByteArray takeAll();

private:
    QByteArray m_bytes;
    qsizetype m_start = 0;   // where the next line starts; what lies before it was taken
    qsizetype m_scanned = 0; // from m_start up to here, no line end
};

} // namespace Platform
