/*
 * Takes a streamed answer apart line by line, adding up its text and remembering the last stop
 * reason and error message. The kind of event is read from the JSON itself, so "event:" lines and
 * blank lines can be passed over.
 */
#include "Platform/ClaudeStream.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace Platform {

ClaudeStream::Read ClaudeStream::read(const QByteArray &line) {
    if (!line.startsWith("data:")) return Read::nothing;
    // The blank that usually follows the colon may stay, as the JSON parser skips it.
    const QJsonDocument doc = QJsonDocument::fromJson(line.mid(5));
    if (!doc.isObject()) return Read::nothing;
    const QJsonObject event = doc.object();
    const QJsonValue type = event.value(QStringLiteral("type"));
    if (!type.isString()) return Read::nothing;
    if (type.toString() == QLatin1String("content_block_delta")) {
        // Deltas of other types come under the same event name, so the inner type is tested too.
        const QJsonObject delta = event.value(QStringLiteral("delta")).toObject();
        const QJsonValue text = delta.value(QStringLiteral("text"));
        if (delta.value(QStringLiteral("type")).toString() != QLatin1String("text_delta") || !text.isString())
            return Read::nothing;
        m_text += text.toString();
        return Read::text;
    }
    if (type.toString() == QLatin1String("message_delta")) {
        const QJsonValue reason =
            event.value(QStringLiteral("delta")).toObject().value(QStringLiteral("stop_reason"));
        // An event without a reason leaves an earlier one in place.
        if (reason.isString()) m_stopReason = reason.toString();
        return Read::nothing;
    }
    if (type.toString() == QLatin1String("error")) {
        const QJsonValue message =
            event.value(QStringLiteral("error")).toObject().value(QStringLiteral("message"));
        // The caller is told of the error even when it has no message; errorMessage() then stays
        // empty.
        if (message.isString()) m_errorMessage = message.toString();
        return Read::error;
    }
    return Read::nothing;
}

} // namespace Platform
