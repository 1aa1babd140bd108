/*
 * Talks to the model server over HTTP: it probes for a model, asks for one schema-shaped answer,
 * or streams a text. Both generation calls first fetch the model list, put the first id into their
 * body and post to the same chat address. A whole answer is then judged by LocalModelAnswer, a
 * streamed one line by line by LocalModelStream. The probe turns failures into an availability,
 * while the other calls let them reach the caller.
 */
#include "Platform/LocalModelClient.h"

#include "Platform/Defaults.h"
#include "Platform/HttpLines.h"
#include "Platform/LocalModelAnswer.h"
#include "Platform/LocalModelError.h"
#include "Platform/LocalModelStream.h"
#include "Platform/ModelHttp.h"
#include "Platform/NetworkError.h"
#include "Platform/Text.h"

#include <QJsonDocument>

namespace Platform::LocalModelClient {

namespace {

QUrl address(const QString &path) {
    const QUrl base = baseUrl();
    QUrl url(base.toString() + path);
    // The check runs on the finished URL, before any request is built from it, so both the model
    // list and the chat pass through it.
    ModelHttp::checkAddress(url);
    return url;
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
    case Availability::modelNotReady:
        return QStringLiteral("On-device AI is still downloading. Try again in a little while.");
    case Availability::other:
        break;
    }
    return QStringLiteral("On-device AI isn’t available right now.");
}

QString triedText() {
    // The address is never cut over two lines.
    return QStringLiteral("Tried the local model server at ") + Text::unbreakable(baseUrl().toString()) +
           QStringLiteral(".");
}

QCoro::Task<Availability> availability() {
    // The address is built inside the try as well, so a rejected base address ends as other, just
    // like a failed connection.
    try {
        const HttpAnswer answer = co_await ModelHttp::send(
            ModelHttp::request(address(QStringLiteral("/v1/models")), probeTimeout), "GET", {});
        if (answer.status == 503) co_return Availability::modelNotReady;
        if (answer.status != 200) co_return Availability::other;
        const QJsonArray models =
            LocalModelAnswer::json(answer.body).toObject().value(QStringLiteral("data")).toArray();
        co_return models.isEmpty() ? Availability::other : Availability::available;
    } catch (const std::exception &) {
        co_return Availability::other;
    }
}

QCoro::Task<QString> firstModel(QPointer<Cancellation> cancellation) {
    const HttpAnswer answer = co_await ModelHttp::send(
        ModelHttp::request(address(QStringLiteral("/v1/models")), probeTimeout), "GET", {}, cancellation);
    co_return LocalModelAnswer::firstModel(answer.status, answer.body);
}

QJsonObject message(const QString &role, const QString &content) {
    return {{QStringLiteral("role"), role}, {QStringLiteral("content"), content}};
}

QCoro::Task<QJsonObject> complete(QJsonArray messages, QString schemaName, QJsonObject schema,
                                  QPointer<Cancellation> cancellation) {
    // A server still loading its model already fails here with assetsUnavailable, before the
    // prompt is sent. The same cancellation covers this request and the next.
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
    co_return LocalModelAnswer::completion(answer.status, answer.body);
}

QCoro::Task<QString> stream(QJsonArray messages, std::function<void(const QString &)> update,
                            QPointer<Cancellation> cancellation) {
    const QString model = co_await firstModel(cancellation);
    const QJsonObject body{{QStringLiteral("model"), model},
                           {QStringLiteral("messages"), messages},
                           {QStringLiteral("stream"), true}};
    // The coroutine owns the open answer through this pointer, so leaving by a return or an
    // exception destroys it.
    std::unique_ptr<HttpLines> lines =
        co_await HttpLines::open(chatRequest(), "POST", compact(body), cancellation);
    if (lines->status() != 200) {
        QByteArray text;
        // An error body arrives through the same line reader and is put together again for
        // parsing. The size is tested before each read, so the text can pass 64 KiB by its last
        // line; a body cut short that no longer parses still gets a message from its status.
        while (text.size() <= 64 * 1024) {
            const std::optional<QByteArray> line = co_await lines->nextLine();
            if (!line) break;
            text += *line + '\n';
        }
        throw LocalModelAnswer::error(lines->status(), LocalModelAnswer::json(text));
    }
    LocalModelStream reading;
    // The loop ends at the done marker or when no line is left. The second case may be a broken
    // connection, which end() tells apart.
    while (!reading.isDone()) {
        const std::optional<QByteArray> line = co_await lines->nextLine();
        if (!line) break;
        // The callback gets the whole text so far, not the new piece: after "Hel" and "lo" it has
        // seen "Hel", then "Hello". An empty function is allowed.
        if (reading.read(*line) && update) update(reading.text());
    }
    co_return reading.end();
}

} // namespace Platform::LocalModelClient
