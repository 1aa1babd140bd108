/*
 * Holds one conversation with Claude by sending the whole history again with each question. send
 * builds the user message and awaits stream, which opens the request, passes on the growing answer
 * and either returns the final text or throws. Only after stream returns does send add the
 * question and answer to m_history, so a failed or cancelled question leaves no trace there. The
 * system prompt is made once, in the constructor, and goes with every request.
 */
#include "ScreenKit/Core/ClaudeChat.h"

#include "Platform/ClaudeClient.h"
#include "Platform/ClaudeStream.h"
#include "Platform/HttpLines.h"
#include "Platform/NetworkError.h"
#include "Platform/ScreenJpeg.h"
#include "ScreenKit/Core/BrainError.h"
#include "ScreenKit/Core/Prompting.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace ScreenKit {

namespace Claude = Platform::ClaudeClient;

ClaudeChat::ClaudeChat(QString key, std::optional<ScreenLook> look, AnswerLength length)
    : m_key(std::move(key))
    , m_system(Prompting::system(length))
    , m_look(std::move(look)) {}

std::optional<QByteArray> ClaudeChat::jpeg(const QImage &picture, int maxSide) {
    return Platform::screenJpeg(picture, maxSide);
}

QString ClaudeChat::unreachable() {
    return QStringLiteral("Can’t reach Claude. Check your internet connection and try again.");
}

// The known statuses get fixed sentences; others show the number and, if the body is JSON with a
// text at error.message, that text: status 500 with "Oops" gives "Claude error 500: Oops." A body
// that isn't JSON yields empty objects all the way down, which leaves "Claude error 500."
QString ClaudeChat::httpProblem(int status, const QString &text) {
    const QJsonValue message = QJsonDocument::fromJson(text.toUtf8())
                                   .object()
                                   .value(QStringLiteral("error"))
                                   .toObject()
                                   .value(QStringLiteral("message"));
    if (status == 401 || status == 403)
        return QStringLiteral("Claude didn’t accept your API key. Check it in Settings.");
    if (status == 429) return QStringLiteral("Claude is busy (too many requests). Try again in a minute.");
    if (status == 529) return QStringLiteral("Claude is overloaded right now. Try again in a minute.");
    QString sentence = QStringLiteral("Claude error ") + QString::number(status);
    if (message.isString()) sentence += QStringLiteral(": ") + message.toString();
    return sentence + QLatin1Char('.');
}

QCoro::Task<QString> ClaudeChat::send(QString question, Update update,
                                      QPointer<Platform::Cancellation> cancellation) {
    QJsonArray content;
    // An empty history means no question has been answered yet, so a first question that failed
    // sends the picture again when it is retried. Later requests carry it inside the history. If
    // no JPEG can be made, the question goes out without picture or place sentence.
    if (m_history.isEmpty() && m_look) {
        if (const std::optional<QByteArray> picture = m_look->pictureJpeg()) {
            content.append(Claude::imageBlock(*picture));
            content.append(Claude::textBlock(QStringLiteral("This is a picture of my screen right now: ") +
                                             m_look->place() + QLatin1Char('.')));
        }
    }
    content.append(Claude::textBlock(question));
    const QJsonObject user = Claude::userMessage(content);
    // Works on a copy, so that m_history stays unchanged while the request runs.
    QJsonArray messages = m_history;
    messages.append(user);
    QCoro::Task<QString> streaming = stream(messages, update, cancellation);
    const QString answer = co_await std::move(streaming);
    // Question and answer are added together, which keeps the history in complete user and
    // assistant pairs.
    m_history.append(user);
    m_history.append(QJsonObject{{QStringLiteral("role"), QStringLiteral("assistant")},
                                 {QStringLiteral("content"), QJsonArray{Claude::textBlock(answer)}}});
    co_return answer;
}

// The parameters are taken by value because the coroutine must still own them after each co_await.
QCoro::Task<QString> ClaudeChat::stream(QJsonArray messages, Update update,
                                        QPointer<Platform::Cancellation> cancellation) {
    const QJsonObject body = Claude::body(m_system, messages, {}, true);
    std::unique_ptr<Platform::HttpLines> lines;
    // Only opening the request is covered here; an error thrown by nextLine further down reaches
    // the caller unchanged.
    try {
        lines = co_await Claude::open(m_key, body, timeout, cancellation);
    } catch (const Platform::NetworkError &e) {
        // A cancellation may surface as another kind of network error, so the cancellation object
        // is asked too. Its QPointer is null if none was given or the object is already gone.
        if (e.kind() == Platform::NetworkError::Kind::cancelled ||
            (cancellation && cancellation->isCancelled()))
            throw;
        throw BrainError(unreachable());
    }

    if (lines->status() != 200) {
        QString text;
        while (const std::optional<QByteArray> line = co_await lines->nextLine()) {
            text += QString::fromUtf8(*line);
            // Bounds how much of an error body is collected. The test comes after a whole line was
            // added, so the text can be longer than this; JSON cut off in the middle no longer
            // parses, and the sentence then has only the status.
            if (text.size() >= 4001) break;
        }
        throw BrainError(httpProblem(lines->status(), text));
    }

    Platform::ClaudeStream reading;
    while (const std::optional<QByteArray> line = co_await lines->nextLine()) {
        const Platform::ClaudeStream::Read read = reading.read(*line);
        if (read == Platform::ClaudeStream::Read::text && update) update(reading.text());
        // An error inside the stream discards the text received so far, even if update has already
        // shown it.
        if (read == Platform::ClaudeStream::Read::error)
            throw BrainError(QStringLiteral("Claude had a problem: ") +
                             reading.errorMessage().value_or(QStringLiteral("unknown problem")));
    }

    QString answer = reading.text();
    const std::optional<QString> &stopReason = reading.stopReason();
    // Trimming serves only this test; the answer is returned with its white space. Any visible
    // text counts as an answer, whatever the stop reason.
    if (!answer.trimmed().isEmpty()) {
        // The note becomes part of the returned answer and so of the history, but no update call
        // carries it.
        if (stopReason == QLatin1String("max_tokens"))
            answer += QStringLiteral("\n\n(The answer was cut off because it got very long.)");
        co_return answer;
    }
    if (stopReason == QLatin1String("refusal"))
        throw BrainError(QStringLiteral("Claude declined to answer this one."));
    throw BrainError(QStringLiteral("Claude didn’t send an answer. Try again."));
}

} // namespace ScreenKit
