#include "ScreenKit/Core/ClaudeChat.h"

#include "Platform/ClaudeClient.h"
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
    if (m_history.isEmpty() && m_look) {
        if (const std::optional<QByteArray> picture = jpeg(m_look->image, 2000)) {
            content.append(Claude::imageBlock(*picture));
            content.append(Claude::textBlock(QStringLiteral("This is a picture of my screen right now: ") +
                                             m_look->place() + QLatin1Char('.')));
        }
    }
    content.append(Claude::textBlock(question));
    const QJsonObject user = Claude::userMessage(content);
    QJsonArray messages = m_history;
    messages.append(user);
    QCoro::Task<QString> streaming = stream(messages, update, cancellation);
    const QString answer = co_await std::move(streaming);
    m_history.append(user);
    m_history.append(QJsonObject{{QStringLiteral("role"), QStringLiteral("assistant")},
                                 {QStringLiteral("content"), QJsonArray{Claude::textBlock(answer)}}});
    co_return answer;
}

QCoro::Task<QString> ClaudeChat::stream(QJsonArray messages, Update update,
                                        QPointer<Platform::Cancellation> cancellation) {
    const QJsonObject body = Claude::body(m_system, messages, {}, true);
    std::unique_ptr<Platform::HttpLines> lines;
    try {
        lines = co_await Claude::open(m_key, body, timeout, cancellation);
    } catch (const Platform::NetworkError &e) {
        if (e.kind() == Platform::NetworkError::Kind::cancelled ||
            (cancellation && cancellation->isCancelled()))
            throw;
        throw BrainError(QStringLiteral("Can’t reach Claude. Check your internet connection and try again."));
    }

    if (lines->status() != 200) {
        QString text;
        while (const std::optional<QByteArray> line = co_await lines->nextLine()) {
            text += QString::fromUtf8(*line);
            if (text.size() >= 4001) break;
        }
        throw BrainError(httpProblem(lines->status(), text));
    }

    QString answer;
    std::optional<QString> stopReason;
    while (const std::optional<QByteArray> line = co_await lines->nextLine()) {
        if (!line->startsWith("data:")) continue;
        const QJsonDocument doc = QJsonDocument::fromJson(line->mid(5));
        if (!doc.isObject()) continue;
        const QJsonObject event = doc.object();
        const QJsonValue type = event.value(QStringLiteral("type"));
        if (!type.isString()) continue;
        if (type.toString() == QLatin1String("content_block_delta")) {
            const QJsonObject delta = event.value(QStringLiteral("delta")).toObject();
            const QJsonValue text = delta.value(QStringLiteral("text"));
            if (delta.value(QStringLiteral("type")).toString() != QLatin1String("text_delta") ||
                !text.isString())
                continue;
            answer += text.toString();
            if (update) update(answer);
        } else if (type.toString() == QLatin1String("message_delta")) {
            const QJsonValue reason =
                event.value(QStringLiteral("delta")).toObject().value(QStringLiteral("stop_reason"));
            if (reason.isString()) stopReason = reason.toString();
        } else if (type.toString() == QLatin1String("error")) {
            const QJsonValue message =
                event.value(QStringLiteral("error")).toObject().value(QStringLiteral("message"));
            throw BrainError(QStringLiteral("Claude had a problem: ") +
                             (message.isString() ? message.toString() : QStringLiteral("unknown problem")));
        }
    }

    if (!answer.trimmed().isEmpty()) {
        if (stopReason == QLatin1String("max_tokens"))
            answer += QStringLiteral("\n\n(The answer was cut off because it got very long.)");
        co_return answer;
    }
    if (stopReason == QLatin1String("refusal"))
        throw BrainError(QStringLiteral("Claude declined to answer this one."));
    throw BrainError(QStringLiteral("Claude didn’t send an answer. Try again."));
}

} // namespace ScreenKit
