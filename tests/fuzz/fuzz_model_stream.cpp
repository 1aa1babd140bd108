// A streamed model answer, cut into pieces anywhere, is read into lines and its events without a
// crash, a hang or a sanitizer report. First byte: the reader (bit 0: Claude's events, else the
// local model server's; bits 1-2: the local answer's status); second byte: how the bytes are cut.
// However they are cut, the same lines come out, each without a line end; the text only grows.
#include "Platform/ClaudeStream.h"
#include "Platform/HttpLineBuffer.h"
#include "Platform/LocalModelAnswer.h"
#include "Platform/LocalModelError.h"
#include "Platform/LocalModelStream.h"
#include "Platform/NetworkError.h"

#include <QList>

#include <algorithm>
#include <cstddef>
#include <cstdint>

using namespace Platform;

namespace {

// The lines of the bytes, with a line feed, a carriage return or both ending each.
QList<QByteArray> linesOf(const QByteArray &bytes) {
    QList<QByteArray> lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes.at(i);
        if (c != '\r' && c != '\n') continue;
        lines << bytes.mid(start, i - start);
        if (c == '\r' && i + 1 < bytes.size() && bytes.at(i + 1) == '\n') ++i;
        start = i + 1;
    }
    if (start < bytes.size()) lines << bytes.mid(start);
    return lines;
}

// The lines as the buffer gives them when the bytes arrive in pieces of the seed's sizes.
QList<QByteArray> arriving(const QByteArray &bytes, uint8_t seed) {
    HttpLineBuffer buffer;
    QList<QByteArray> lines;
    uint32_t state = seed * 2654435761u + 1;
    const uint32_t longest = seed % 4 == 0 ? uint32_t(bytes.size()) + 1 : (seed >> 2) + 1;
    for (qsizetype at = 0; at < bytes.size();) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        const qsizetype piece = std::min(1 + qsizetype(state % longest), bytes.size() - at);
        buffer.append(QByteArray::fromRawData(bytes.constData() + at, piece));
        at += piece;
        while (std::optional<QByteArray> line = buffer.take(false))
            lines << *line;
    }
    while (std::optional<QByteArray> line = buffer.take(true))
        lines << *line;
    return lines;
}

void growing(const QString &before, const QString &after) {
    if (!after.startsWith(before)) __builtin_trap();
}

void readLocal(const QList<QByteArray> &lines, int status) {
    if (status != 200) {
        QByteArray text;
        for (const QByteArray &line : lines) {
            if (text.size() > 64 * 1024) break;
            text += line + '\n';
        }
        const LocalModelError e = LocalModelAnswer::error(status, LocalModelAnswer::json(text));
        if (e.message().isEmpty()) __builtin_trap();
        return;
    }
    LocalModelStream reading;
    try {
        for (const QByteArray &line : lines) {
            if (reading.isDone()) break;
            const QString before = reading.text();
            const bool added = reading.read(line);
            growing(before, reading.text());
            if (added == (reading.text() == before)) __builtin_trap();
        }
        const QString text = reading.end();
        if (text != reading.text()) __builtin_trap();
    } catch (const LocalModelError &) {
    } catch (const NetworkError &) {
    }
}

void readClaude(const QList<QByteArray> &lines) {
    ClaudeStream reading;
    for (const QByteArray &line : lines) {
        const QString before = reading.text();
        const ClaudeStream::Read read = reading.read(line);
        growing(before, reading.text());
        if (read != ClaudeStream::Read::text && reading.text() != before) __builtin_trap();
        if (read == ClaudeStream::Read::error) break;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 2) return 0;
    const uint8_t reader = data[0];
    const QByteArray bytes(reinterpret_cast<const char *>(data + 2), qsizetype(size - 2));
    const QList<QByteArray> lines = linesOf(bytes);
    if (arriving(bytes, data[1]) != lines) __builtin_trap();
    for (const QByteArray &line : lines)
        if (line.contains('\r') || line.contains('\n')) __builtin_trap();
    static const int statuses[] = {200, 400, 503, 429};
    if (reader & 1)
        readClaude(lines);
    else
        readLocal(lines, statuses[(reader >> 1) & 3]);
    return 0;
}
