/*
 * Builds a chat answer from its event lines. read() gathers text, refusal pieces and the finish
 * reason across calls, and end(), called after the last line, decides from them whether the answer
 * counts. An error event throws at once, but a filter stop or a refusal is held back until end().
 */
#include "Platform/LocalModelStream.h"

#include "Platform/LocalModelAnswer.h"
#include "Platform/LocalModelError.h"
#include "Platform/NetworkError.h"

#include <QJsonArray>
#include <QJsonObject>

namespace Platform {

bool LocalModelStream::read(const QByteArray &line) {
    if (m_done || !line.startsWith("data:")) return false;
    // Drops the five characters of "data:" and the optional space or carriage return around the
    // payload, so "data: [DONE]" matches the marker.
    const QByteArray data = line.mid(5).trimmed();
    if (data == "[DONE]") {
        m_done = true;
        return false;
    }
    const QJsonObject event = LocalModelAnswer::json(data).toObject();
    if (event.contains(QStringLiteral("error"))) throw LocalModelAnswer::error(0, event);
    const QJsonObject choice = event.value(QStringLiteral("choices")).toArray().first().toObject();
    const QJsonObject delta = choice.value(QStringLiteral("delta")).toObject();
    const QJsonValue refused = delta.value(QStringLiteral("refusal"));
    if (refused.isString()) m_refusal += refused.toString();
    const QJsonValue reason = choice.value(QStringLiteral("finish_reason"));
    // Chunks before the last usually carry a null reason; taking strings only keeps null from
    // erasing one already seen.
    if (reason.isString()) m_finish = reason.toString();
    const QJsonValue piece = delta.value(QStringLiteral("content"));
    if (!piece.isString() || piece.toString().isEmpty()) return false;
    m_text += piece.toString();
    return true;
}

QString LocalModelStream::end() const {
    // A connection that closes mid-answer can look like a clean end to the HTTP layer; a whole
    // answer always ends with its finish reason or the done marker.
    if (!m_done && m_finish.isEmpty()) throw NetworkError::brokeOff();
    // A "length" finish is not an error here: the text that did arrive is returned.
    if (m_finish == QLatin1String("content_filter"))
        throw LocalModelError(LocalModelError::Kind::guardrailViolation,
                              QStringLiteral("The model’s content filter stopped the answer."));
    if (!m_refusal.isEmpty()) throw LocalModelError(LocalModelError::Kind::refusal, m_refusal);
    return m_text;
}

} // namespace Platform
