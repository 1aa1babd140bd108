/*
 * Builds requests for the messages service and hands them to the shared HTTP layer. A caller puts
 * a body together from userMessage, textBlock and imageBlock, then passes it to send for one whole
 * answer or to open for an answer read line by line. Both go through the same request and compact
 * helpers, so address, headers and JSON form are the same for either way.
 */
#include "Platform/ClaudeClient.h"

#include "Platform/Defaults.h"
#include "Platform/ModelHttp.h"

#include <QJsonDocument>

namespace Platform::ClaudeClient {

namespace {

QNetworkRequest request(const QString &apiKey, std::chrono::milliseconds timeout) {
    // The base address comes from the settings, so it is checked before a request carrying the key
    // is built.
    const QUrl url = endpoint();
    ModelHttp::checkAddress(url);
    QNetworkRequest r = ModelHttp::request(url, timeout);
    r.setRawHeader("content-type", "application/json");
    r.setRawHeader("x-api-key", apiKey.toUtf8());
    r.setRawHeader("anthropic-version", version);
    r.setRawHeader("anthropic-beta", beta);
    return r;
}

QByteArray compact(const QJsonObject &body) {
    return QJsonDocument(body).toJson(QJsonDocument::Compact);
}

} // namespace

QUrl endpoint() {
    // Read from the settings on each call, so a change applies to the next request. Trailing
    // slashes are cut so that they don't pile up in front of the path; a base ending in "//" loses
    // both.
    QString base = Defaults::value(baseUrlKey, defaultBaseUrl).toString();
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return QUrl(base + path);
}

QJsonObject body(const QString &system, const QJsonArray &messages, const QJsonObject &schema, bool stream) {
    QJsonObject outputConfig{{QStringLiteral("effort"), effort}};
    // An empty schema means free text: the format entry is left out and only the effort remains.
    if (!schema.isEmpty())
        outputConfig.insert(QStringLiteral("format"),
                            QJsonObject{{QStringLiteral("type"), QStringLiteral("json_schema")},
                                        {QStringLiteral("schema"), schema}});
    QJsonObject b{{QStringLiteral("model"), model},
                  {QStringLiteral("max_tokens"), maxTokens},
                  {QStringLiteral("fallbacks"), fallbacks},
                  {QStringLiteral("system"), system},
                  {QStringLiteral("output_config"), outputConfig},
                  {QStringLiteral("messages"), messages}};
    // The key is absent, not false, for a whole answer. send and open don't add it, so a caller of
    // open that wants events must ask for them here.
    if (stream) b.insert(QStringLiteral("stream"), true);
    return b;
}

// The content may be a plain string or an array of blocks from the two functions below.
QJsonObject userMessage(const QJsonValue &content) {
    return {{QStringLiteral("role"), QStringLiteral("user")}, {QStringLiteral("content"), content}};
}

QJsonObject textBlock(const QString &text) {
    return {{QStringLiteral("type"), QStringLiteral("text")}, {QStringLiteral("text"), text}};
}

// The type is fixed, so the bytes must already be JPEG; nothing is converted here.
QJsonObject imageBlock(const QByteArray &jpeg) {
    return {{QStringLiteral("type"), QStringLiteral("image")},
            {QStringLiteral("source"),
             QJsonObject{{QStringLiteral("type"), QStringLiteral("base64")},
                         {QStringLiteral("media_type"), QStringLiteral("image/jpeg")},
                         {QStringLiteral("data"), QString::fromLatin1(jpeg.toBase64())}}}};
}

// The arguments are taken by value because the coroutine can outlive the caller's own variables.
// The QPointer reads as null once its Cancellation is gone.
QCoro::Task<HttpAnswer> send(QString apiKey, QJsonObject body, std::chrono::milliseconds timeout,
                             QPointer<Cancellation> cancellation) {
    co_return co_await ModelHttp::send(request(apiKey, timeout), "POST", compact(body), cancellation);
}

QCoro::Task<std::unique_ptr<HttpLines>> open(QString apiKey, QJsonObject body,
                                             std::chrono::milliseconds timeout,
                                             QPointer<Cancellation> cancellation) {
    co_return co_await HttpLines::open(request(apiKey, timeout), "POST", compact(body), cancellation);
}

} // namespace Platform::ClaudeClient
