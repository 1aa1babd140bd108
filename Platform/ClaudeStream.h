#pragma once
#include <QByteArray>
#include <QString>
#include <optional>

namespace Platform {

// Claude's streamed answer (the messages service's server-sent events), read one line at a time:
// the text deltas, the stop reason and an error event. Other events and lines are passed over.
class ClaudeStream {
public:
    enum class Read {
        nothing,
        text,  // a text delta came (it may add nothing)
        error, // an error event: the answer ends there
    };

    Read read(const QByteArray &line);
    // The text so far.
    const QString &text() const { return m_text; }
    const std::optional<QString> &stopReason() const { return m_stopReason; }
    // The error event's message, when it had one.
    const std::optional<QString> &errorMessage() const { return m_errorMessage; }

private:
    QString m_text;
    std::optional<QString> m_stopReason;
    std::optional<QString> m_errorMessage;
};

} // namespace Platform
