/*
 * Holds a conversation with the on-device model by sending the whole message list with each
 * question. send() builds the prompt, with the screen's text on the first turn, and stream() runs
 * it and records the exchange once there is an answer. When the context is full, send() opens a
 * new session and tries once more with a shortened recap. explain() turns the model's errors into
 * the sentences a BrainError carries.
 */
#include "ScreenKit/Core/AppleChat.h"

#include "Platform/Graphemes.h"
#include "ScreenKit/Core/BrainError.h"
#include "ScreenKit/Core/Prompting.h"

namespace ScreenKit {

namespace LocalModel = Platform::LocalModelClient;
using Kind = Platform::LocalModelError::Kind;

AppleChat::AppleChat(std::optional<ScreenLook> look, AnswerLength length)
    : m_look(std::move(look))
    , m_instructions(Prompting::system(length)) {
    openSession();
}

void AppleChat::openSession() {
    // Drops all earlier exchanges but leaves m_turns and m_lastAnswer alone; the retry in send()
    // still needs the last answer.
    m_session = QJsonArray{LocalModel::message(QStringLiteral("system"), m_instructions)};
}

QCoro::Task<QString> AppleChat::stream(QString prompt, Update update,
                                       QPointer<Platform::Cancellation> cancellation) {
    // Works on a copy, so a request that throws leaves the session as it was.
    QJsonArray messages = m_session;
    messages.append(LocalModel::message(QStringLiteral("user"), prompt));
    QCoro::Task<QString> streaming = LocalModel::stream(messages, update, cancellation);
    const QString answer = co_await std::move(streaming);
    if (answer.trimmed().isEmpty())
        throw BrainError(QStringLiteral("On-device AI didn’t write an answer. Try again."));
    // Question and answer are stored together, so the session never holds a question without its
    // answer.
    m_session.append(LocalModel::message(QStringLiteral("user"), prompt));
    m_session.append(LocalModel::message(QStringLiteral("assistant"), answer));
    co_return answer;
}

QCoro::Task<QString> AppleChat::send(QString question, Update update,
                                     QPointer<Platform::Cancellation> cancellation) {
    // m_turns rises only after an answer, so if the first question fails with an error other than
    // a full context, the next one carries the screen's text again.
    const QString prompt = (m_turns == 0 && m_look) ? Prompting::screenText(*m_look, 5000) +
                                                          QStringLiteral("My request: ") + question
                                                    : question;
    try {
        QCoro::Task<QString> streaming = stream(prompt, update, cancellation);
        const QString answer = co_await std::move(streaming);
        ++m_turns;
        m_lastAnswer = answer;
        co_return answer;
    } catch (const Platform::LocalModelError &e) {
        // A full context falls out of the handler on purpose: C++ allows no co_await inside a
        // catch block, so the retry has to stand after it.
        if (e.kind() != Kind::exceededContextWindowSize) throw BrainError(explain(e));
    }

    // The context ran full: once more on a fresh conversation that carries only what matters.
    openSession();
    QString again;
    // Asks for less than the 5000 of the first turn, to leave room for the recap and the new
    // answer.
    if (m_look) again += Prompting::screenText(*m_look, 2000);
    if (!m_lastAnswer.isEmpty())
        again += QStringLiteral("Your last answer was: ") + Platform::Graphemes::prefix(m_lastAnswer, 600) +
                 QStringLiteral("\n\n");
    again += QStringLiteral("My request: ") + question;
    try {
        QCoro::Task<QString> streaming = stream(again, update, cancellation);
        const QString answer = co_await std::move(streaming);
        // One, not zero: the new session already holds the screen's text whenever there is a look,
        // so the next question goes out alone.
        m_turns = 1;
        m_lastAnswer = answer;
        co_return answer;
    } catch (const Platform::LocalModelError &e) {
        // There is no third try; a context that is full again becomes the advice to make the
        // window smaller.
        throw BrainError(explain(e));
    }
}

QString AppleChat::explain(const Platform::LocalModelError &error) {
    switch (error.kind()) {
    case Kind::exceededContextWindowSize:
        return QStringLiteral(
            "There’s too much on the screen for On-device AI. Try making the window smaller, "
            "or use Claude in Settings.");
    case Kind::assetsUnavailable: {
        // A server that is loading its model (or lists none yet) is getting ready; any other 503 is busy.
        const QString words = error.message().toLower();
        if (words.contains(QLatin1String("load")) || words.contains(QLatin1String("no model")))
            return QStringLiteral("On-device AI is still getting ready. Try again in a minute.");
        return QStringLiteral("On-device AI is busy. Try again in a moment.");
    }
    case Kind::guardrailViolation:
        return QStringLiteral(
            "On-device AI’s safety filter stopped this answer. Try asking a different way.");
    case Kind::unsupportedLanguageOrLocale:
        return QStringLiteral("On-device AI can’t read this language yet. You can use Claude instead in "
                              "Settings.");
    case Kind::rateLimited:
    case Kind::concurrentRequests:
        return QStringLiteral("On-device AI is busy. Try again in a moment.");
    case Kind::refusal:
        return QStringLiteral("On-device AI chose not to answer that. Try asking a different way.");
    case Kind::unreadable:
    case Kind::other:
        // Leaves the switch for the general sentence, which quotes the error's description.
        break;
    }
    return hadAProblem(error.description());
}

QString AppleChat::hadAProblem(const QString &description) {
    // The sentence ends after the bracket: a description's own full stop would make a second one.
    QString cause = description.trimmed();
    // Removes a single full stop, so "Timed out." ends as "(Timed out).", while an ellipsis typed
    // as dots stays whole.
    if (cause.endsWith(QLatin1Char('.')) && !cause.endsWith(QLatin1String(".."))) cause.chop(1);
    return QStringLiteral("On-device AI had a problem (") + cause + QStringLiteral(").");
}

QCoro::Task<bool> AppleChat::isAvailable() {
    // co_await binds tighter than ==, so the awaited value is compared, not the task.
    co_return co_await LocalModel::availability() == LocalModel::Availability::available;
}

QCoro::Task<QString> AppleChat::unavailableReason() {
    co_return LocalModel::reasonText(co_await LocalModel::availability());
}

} // namespace ScreenKit
