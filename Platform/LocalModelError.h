#pragma once
#include <QByteArray>
#include <QString>
#include <exception>

namespace Platform {

// A failure of the local model server's generation, sorted into the cases the chats and brains
// tell apart. The description is the server's own message when it sent one.
class LocalModelError : public std::exception {
public:
    enum class Kind {
        exceededContextWindowSize, // the prompt and the conversation do not fit the model's context
        assetsUnavailable,         // the server is still loading its model (503)
        guardrailViolation,        // the answer was stopped by a content filter
        unsupportedLanguageOrLocale,
        rateLimited, // 429
        concurrentRequests,
        refusal,    // the model refused to answer
        unreadable, // the answer isn't what the API promises (no choice, content not of the schema)
        other,      // any other status
    };

    LocalModelError(Kind kind, QString message);

    Kind kind() const { return m_kind; }
    const QString &message() const { return m_message; }
    QString description() const { return m_message; }
    const char *what() const noexcept override { return m_what.constData(); }

private:
    Kind m_kind;
    QString m_message;
    QByteArray m_what;
};

} // namespace Platform
