#pragma once
#include <QByteArray>
#include <QString>

namespace Platform {

// The local model server's streamed chat answer (OpenAI-compatible server-sent events), read one
// line at a time.
class LocalModelStream {
public:
    // Reads one line of the stream; true when it added text. Nothing after the done marker is
    // read. Throws LocalModelError for an error event.
    bool read(const QByteArray &line);
    bool isDone() const { return m_done; }
    // The text so far.
    const QString &text() const { return m_text; }
    // The whole text once the stream ended (possibly blank). Throws NetworkError when the stream
    // broke off before its end, LocalModelError for a content filter's stop or a refusal.
    QString end() const;

private:
    QString m_text;
    QString m_refusal;
    QString m_finish;
    bool m_done = false;
};

} // namespace Platform
