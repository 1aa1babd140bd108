#include "Platform/LocalModelClient.h"

#include "Platform/Defaults.h"
#include "Platform/HttpLines.h"
#include "Platform/JsonReadError.h"
#include "Platform/LocalModelError.h"
#include "Platform/ModelHttp.h"
#include "Platform/NetworkError.h"

#include <QJsonDocument>

namespace Platform::LocalModelClient {

namespace {

using Kind = LocalModelError::Kind;

QUrl address(const QString &path) {
    const QUrl base = baseUrl();
    QUrl url(base.toString() + path);
    ModelHttp::checkAddress(url);
    return url;
}

QJsonValue readJson(const QByteArray &bytes) {
    try {
        return JsonReadError::parse(bytes);
    } catch (const JsonReadError &) {
        return {};
    }
}

// An error object as OpenAI-compatible servers send it: {"error": {"message", "type", "code"}},
// or {"error": "text"}, or a bare {"message"}.
LocalModelError errorFrom(int status, const QJsonValue &answer) {
    const QJsonObject object = answer.toObject();
    const QJsonValue error = object.value(QStringLiteral("error"));
    QString message;
    QString type;
    if (error.isObject()) {
        message = error.toObject().value(QStringLiteral("message")).toString();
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
    const QString words = (type + QLatin1Char(' ') + message).toLower();
    if (words.contains(QLatin1String("context")) && (status == 400 || status == 413 || status == 0))
        return LocalModelError(Kind::exceededContextWindowSize, message);
    if (status == 503) return LocalModelError(Kind::assetsUnavailable, message);
    if (status == 429) return LocalModelError(Kind::rateLimited, message);
    return LocalModelError(Kind::other, message);
}

LocalModelError unreadable() {
    return LocalModelError(Kind::unreadable, QStringLiteral("The local model sent an unreadable answer."));
}

QByteArray compact(const QJsonObject &body) {
    return QJsonDocument(body).toJson(QJsonDocument::Compact);
}

QNetworkRequest chatRequest() {
    QNetworkRequest r =
        ModelHttp::request(address(QStringLiteral("/v1/chat/completions")), generationTimeout);
    r.setRawHeader("content-type", "application/json");
    return r;
}

} // namespace

QUrl baseUrl() {
    QString base = Defaults::value(baseUrlKey, defaultBaseUrl).toString();
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return QUrl(base);
}

QString reasonText(Availability availability) {
    switch (availability) {
    case Availability::available:
        return {};
    case Availability::deviceNotEligible:
        return QStringLiteral("This computer can’t run On-device AI (it needs an M1 chip or newer).");
    case Availability::notEnabled:
        return QStringLiteral("On-device AI is turned off. Turn it on in Settings → On-device AI & Siri.");
    case Availability::modelNotReady:
        return QStringLiteral("On-device AI is still downloading. Try again in a little while.");
    case Availability::other:
        break;
    }
    return QStringLiteral("On-device AI isn’t available right now.");
}

QCoro::Task<Availability> availability() {
    try {
        const HttpAnswer answer = co_await ModelHttp::send(
            ModelHttp::request(address(QStringLiteral("/v1/models")), probeTimeout), "GET", {});
        if (answer.status == 503) co_return Availability::modelNotReady;
        if (answer.status != 200) co_return Availability::other;
        const QJsonArray models = readJson(answer.body).toObject().value(QStringLiteral("data")).toArray();
        co_return models.isEmpty() ? Availability::other : Availability::available;
    } catch (const std::exception &) {
        co_return Availability::other;
    }
}

QCoro::Task<QString> firstModel(QPointer<Cancellation> cancellation) {
    const HttpAnswer answer = co_await ModelHttp::send(
        ModelHttp::request(address(QStringLiteral("/v1/models")), probeTimeout), "GET", {}, cancellation);
    const QJsonValue json = readJson(answer.body);
    if (answer.status != 200) throw errorFrom(answer.status, json);
    const QJsonArray models = json.toObject().value(QStringLiteral("data")).toArray();
    const QJsonValue id = models.first().toObject().value(QStringLiteral("id"));
    if (models.isEmpty() || !id.isString())
        throw LocalModelError(Kind::assetsUnavailable,
                              QStringLiteral("The local model server lists no model."));
    co_return id.toString();
}

QJsonObject message(const QString &role, const QString &content) {
    return {{QStringLiteral("role"), role}, {QStringLiteral("content"), content}};
}

QCoro::Task<QJsonObject> complete(QJsonArray messages, QString schemaName, QJsonObject schema,
                                  QPointer<Cancellation> cancellation) {
    const QString model = co_await firstModel(cancellation);
    const QJsonObject format{
        {QStringLiteral("type"), QStringLiteral("json_schema")},
        {QStringLiteral("json_schema"), QJsonObject{{QStringLiteral("name"), schemaName},
                                                    {QStringLiteral("strict"), true},
                                                    {QStringLiteral("schema"), schema}}}};
    const QJsonObject body{{QStringLiteral("model"), model},
                           {QStringLiteral("messages"), messages},
                           {QStringLiteral("stream"), false},
                           {QStringLiteral("response_format"), format}};
    const HttpAnswer answer = co_await ModelHttp::send(chatRequest(), "POST", compact(body), cancellation);
    const QJsonValue json = readJson(answer.body);
    if (answer.status != 200) throw errorFrom(answer.status, json);
    if (json.toObject().contains(QStringLiteral("error"))) throw errorFrom(0, json);
    const QJsonObject choice = json.toObject().value(QStringLiteral("choices")).toArray().first().toObject();
    if (choice.isEmpty()) throw unreadable();
    const QString finish = choice.value(QStringLiteral("finish_reason")).toString();
    const QJsonObject reply = choice.value(QStringLiteral("message")).toObject();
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
    const QJsonValue filled = readJson(content.toString().toUtf8());
    if (!filled.isObject()) throw unreadable();
    co_return filled.toObject();
}

QCoro::Task<QString> stream(QJsonArray messages, std::function<void(const QString &)> update,
                            QPointer<Cancellation> cancellation) {
    const QString model = co_await firstModel(cancellation);
    const QJsonObject body{{QStringLiteral("model"), model},
                           {QStringLiteral("messages"), messages},
                           {QStringLiteral("stream"), true}};
    std::unique_ptr<HttpLines> lines =
        co_await HttpLines::open(chatRequest(), "POST", compact(body), cancellation);
    if (lines->status() != 200) {
        QByteArray text;
        while (text.size() <= 64 * 1024) {
            const std::optional<QByteArray> line = co_await lines->nextLine();
            if (!line) break;
            text += *line + '\n';
        }
        throw errorFrom(lines->status(), readJson(text));
    }
    QString answer;
    QString refusal;
    QString finish;
    bool done = false;
    while (const std::optional<QByteArray> line = co_await lines->nextLine()) {
        if (!line->startsWith("data:")) continue;
        const QByteArray data = line->mid(5).trimmed();
        if (data == "[DONE]") {
            done = true;
            break;
        }
        const QJsonObject event = readJson(data).toObject();
        if (event.contains(QStringLiteral("error"))) throw errorFrom(0, event);
        const QJsonObject choice = event.value(QStringLiteral("choices")).toArray().first().toObject();
        const QJsonObject delta = choice.value(QStringLiteral("delta")).toObject();
        const QJsonValue piece = delta.value(QStringLiteral("content"));
        if (piece.isString() && !piece.toString().isEmpty()) {
            answer += piece.toString();
            if (update) update(answer);
        }
        const QJsonValue refused = delta.value(QStringLiteral("refusal"));
        if (refused.isString()) refusal += refused.toString();
        const QJsonValue reason = choice.value(QStringLiteral("finish_reason"));
        if (reason.isString()) finish = reason.toString();
    }
    // A connection that closes mid-answer can look like a clean end to the HTTP layer; a whole
    // answer always ends with its finish reason or the done marker.
    if (!done && finish.isEmpty()) throw NetworkError::failed(QStringLiteral("The answer broke off."));
    if (finish == QLatin1String("content_filter"))
        throw LocalModelError(Kind::guardrailViolation,
                              QStringLiteral("The model’s content filter stopped the answer."));
    if (!refusal.isEmpty()) throw LocalModelError(Kind::refusal, refusal);
    co_return answer;
}

} // namespace Platform::LocalModelClient
