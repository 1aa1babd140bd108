/*
 * Judges complete HTTP answers from the model server, given their status and body. Each reader
 * parses the body leniently first, then checks the status, then digs for the part it needs,
 * throwing a LocalModelError at the first check that fails. Missing or wrongly typed JSON members
 * read as empty objects or strings, so the lookups need no guards of their own and the tests after
 * them catch bad shapes. Nothing is kept between calls.
 */
#include "Platform/LocalModelAnswer.h"

#include "Platform/JsonReadError.h"

#include <QJsonArray>

namespace Platform::LocalModelAnswer {

namespace {

using Kind = LocalModelError::Kind;

LocalModelError unreadable() {
    return LocalModelError(Kind::unreadable, QStringLiteral("The local model sent an unreadable answer."));
}

} // namespace

QJsonValue json(const QByteArray &bytes) {
    try {
        return JsonReadError::parse(bytes);
    } catch (const JsonReadError &) {
        // Swallowing the parse failure lets an error status with a plain-text or HTML body still
        // be reported by its status.
        return {};
    }
}

LocalModelError error(int status, const QJsonValue &answer) {
    const QJsonObject object = answer.toObject();
    const QJsonValue error = object.value(QStringLiteral("error"));
    QString message;
    QString type;
    if (error.isObject()) {
        message = error.toObject().value(QStringLiteral("message")).toString();
        // The code may be a number or a string; going through QVariant gives text for both, so 400
        // becomes "400".
        type = error.toObject().value(QStringLiteral("type")).toString() + QLatin1Char(' ') +
               error.toObject().value(QStringLiteral("code")).toVariant().toString();
    } else if (error.isString()) {
        message = error.toString();
    } else {
        message = object.value(QStringLiteral("message")).toString();
    }
    if (message.isEmpty())
        message = status ? QStringLiteral("The local model server answered with status %1.").arg(status)
                         : QStringLiteral("The local model server sent an error.");
    // The context test comes before the plain status tests and searches type, code and message
    // together, ignoring case. With status 400, type "context_length_exceeded" and message "Too
    // long", the words contain "context" and the kind is exceededContextWindowSize; without that
    // word a 400 ends as other.
    const QString words = (type + QLatin1Char(' ') + message).toLower();
    if (words.contains(QLatin1String("context")) && (status == 400 || status == 413 || status == 0))
        return LocalModelError(Kind::exceededContextWindowSize, message);
    if (status == 503) return LocalModelError(Kind::assetsUnavailable, message);
    if (status == 429) return LocalModelError(Kind::rateLimited, message);
    return LocalModelError(Kind::other, message);
}

QString firstModel(int status, const QByteArray &body) {
    const QJsonValue answer = json(body);
    if (status != 200) throw error(status, answer);
    const QJsonArray models = answer.toObject().value(QStringLiteral("data")).toArray();
    // On an empty array first() gives an undefined value, so reading the id before the isEmpty()
    // test does no harm.
    const QJsonValue id = models.first().toObject().value(QStringLiteral("id"));
    if (models.isEmpty() || !id.isString())
        throw LocalModelError(Kind::assetsUnavailable,
                              QStringLiteral("The local model server lists no model."));
    return id.toString();
}

QJsonObject completion(int status, const QByteArray &body) {
    const QJsonValue answer = json(body);
    if (status != 200) throw error(status, answer);
    // Status 0 lets the context rule apply although the HTTP status was 200, and keeps "status
    // 200" out of the fallback message.
    if (answer.toObject().contains(QStringLiteral("error"))) throw error(0, answer);
    const QJsonObject choice =
        answer.toObject().value(QStringLiteral("choices")).toArray().first().toObject();
    if (choice.isEmpty()) throw unreadable();
    const QString finish = choice.value(QStringLiteral("finish_reason")).toString();
    const QJsonObject reply = choice.value(QStringLiteral("message")).toObject();
    // The filter, refusal and length tests must precede the content checks: such answers may have
    // null or cut-off content, which would otherwise be reported as unreadable.
    if (finish == QLatin1String("content_filter"))
        throw LocalModelError(Kind::guardrailViolation,
                              QStringLiteral("The model’s content filter stopped the answer."));
    const QJsonValue refusal = reply.value(QStringLiteral("refusal"));
    if (refusal.isString() && !refusal.toString().isEmpty())
        throw LocalModelError(Kind::refusal, refusal.toString());
    if (finish == QLatin1String("length"))
        throw LocalModelError(Kind::exceededContextWindowSize,
                              QStringLiteral("The answer didn’t fit in the model’s context."));
    const QJsonValue content = reply.value(QStringLiteral("content"));
    if (!content.isString()) throw unreadable();
    // The content is itself JSON inside a string, so it is parsed a second time; an array or a
    // bare number is refused too.
    const QJsonValue filled = json(content.toString().toUtf8());
    if (!filled.isObject()) throw unreadable();
    return filled.toObject();
}

} // namespace Platform::LocalModelAnswer
