#pragma once
// The chat on the on-device model: the local model server (Platform::LocalModelClient). The
// conversation is the message history kept here and sent whole with each question. The model does
// not see the picture: the first question about the screen carries its words (5,000 characters at
// most). When the conversation no longer fits the model's context, the chat starts over once with
// a fresh history, a shorter screen text and the start of its last answer.
#include "Platform/LocalModelClient.h"
#include "Platform/LocalModelError.h"
#include "ScreenKit/Capture/ScreenLook.h"
#include "ScreenKit/Core/AnswerLength.h"
#include "ScreenKit/Core/Chat.h"

#include <QJsonArray>
#include <optional>

namespace ScreenKit {

class AppleChat : public Chat {
public:
    AppleChat(std::optional<ScreenLook> look, AnswerLength length);

    QCoro::Task<QString> send(QString question, Update update,
                              QPointer<Platform::Cancellation> cancellation = {}) override;

    // The sentence for a failure of the model.
    static QString explain(const Platform::LocalModelError &error);
    // "On-device AI had a problem (…)." around an error's own description.
    static QString hadAProblem(const QString &description);
    // Asked of the server each time.
    static QCoro::Task<bool> isAvailable();
    // Empty when available.
    static QCoro::Task<QString> unavailableReason();

    const QString &instructions() const { return m_instructions; }
    int turns() const { return m_turns; }
    const QString &lastAnswer() const { return m_lastAnswer; }
    // The conversation as the model hears it: the instructions, then each answered prompt and answer.
    const QJsonArray &session() const { return m_session; }

private:
    QCoro::Task<QString> stream(QString prompt, Update update, QPointer<Platform::Cancellation> cancellation);
    void openSession();

    std::optional<ScreenLook> m_look;
    QString m_instructions;
    QJsonArray m_session;
    int m_turns = 0;
    QString m_lastAnswer;
};

} // namespace ScreenKit
