#pragma once
// The chat on Claude with the user's own key: each question is one streamed request to the messages
// service (Platform::ClaudeClient) carrying the whole conversation; the first question about the
// screen carries its picture as JPEG and a sentence naming what was looked at.
#include "ScreenKit/Capture/ScreenLook.h"
#include "ScreenKit/Core/AnswerLength.h"
#include "ScreenKit/Core/Chat.h"

#include <QByteArray>
#include <QImage>
#include <QJsonArray>
#include <chrono>
#include <optional>

namespace ScreenKit {

class ClaudeChat : public Chat {
public:
    // No network work. The key is only ever sent in its header.
    ClaudeChat(QString key, std::optional<ScreenLook> look, AnswerLength length);

    QCoro::Task<QString> send(QString question, Update update,
                              QPointer<Platform::Cancellation> cancellation = {}) override;

    // The picture as JPEG, its longer side at most maxSide; nullopt when it can't be made.
    static std::optional<QByteArray> jpeg(const QImage &picture, int maxSide = 2000);
    // The sentence for an answer with another status than 200, from its status and body text.
    static QString httpProblem(int status, const QString &text);
    // The sentence for a service that can't be reached.
    static QString unreachable();

    static constexpr std::chrono::seconds timeout{300};

    const QString &system() const { return m_system; }
    // Each answered question's message as sent, then the answer; never trimmed.
    const QJsonArray &history() const { return m_history; }

private:
    QCoro::Task<QString> stream(QJsonArray messages, Update update,
                                QPointer<Platform::Cancellation> cancellation);

    QString m_key;
    QString m_system;
    std::optional<ScreenLook> m_look;
    QJsonArray m_history;
};

} // namespace ScreenKit
