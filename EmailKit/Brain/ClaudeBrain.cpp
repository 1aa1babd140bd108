#include "EmailKit/Brain/ClaudeBrain.h"

#include "EmailKit/Brain/Prompts.h"
#include "EmailKit/Transport/MailError.h"
#include "Platform/ClaudeClient.h"
#include "Platform/JsonReadError.h"
#include "Platform/ScreenJpeg.h"

#include <QJsonArray>

namespace EmailKit {

namespace {

QJsonObject replyObject() {
    return {{QStringLiteral("type"), QStringLiteral("object")},
            {QStringLiteral("properties"),
             QJsonObject{
                 {QStringLiteral("label"), QJsonObject{{QStringLiteral("type"), QStringLiteral("string")}}},
                 {QStringLiteral("text"), QJsonObject{{QStringLiteral("type"), QStringLiteral("string")}}}}},
            {QStringLiteral("required"), QJsonArray{QStringLiteral("label"), QStringLiteral("text")}},
            {QStringLiteral("additionalProperties"), false}};
}

QJsonObject ofType(const QString &type) {
    return {{QStringLiteral("type"), type}};
}

QJsonObject repliesArray() {
    return {{QStringLiteral("type"), QStringLiteral("array")}, {QStringLiteral("items"), replyObject()}};
}

// An array whose every element is an object, else nothing (one stray element voids the whole array).
QList<QJsonObject> objects(const QJsonValue &v) {
    if (!v.isArray()) return {};
    QList<QJsonObject> out;
    for (const QJsonValue &element : v.toArray()) {
        if (!element.isObject()) return {};
        out << element.toObject();
    }
    return out;
}

QList<Reply> repliesOf(const QJsonObject &answer) {
    QList<Reply> replies;
    for (const QJsonObject &o : objects(answer.value(QStringLiteral("replies")))) {
        const QJsonValue label = o.value(QStringLiteral("label"));
        const QJsonValue text = o.value(QStringLiteral("text"));
        if (label.isString() && text.isString()) replies << Reply{label.toString(), text.toString()};
    }
    return replies;
}

QString stringOr(const QJsonObject &o, const QString &key, const QString &fallback) {
    const QJsonValue v = o.value(key);
    return v.isString() ? v.toString() : fallback;
}

MailError failure(const QString &sentence) {
    return MailError::notSetUp(sentence);
}

} // namespace

ClaudeBrain::ClaudeBrain(QString apiKey)
    : m_apiKey(std::move(apiKey)) {}

const QJsonObject &ClaudeBrain::schema() {
    static const QJsonObject s{
        {QStringLiteral("type"), QStringLiteral("object")},
        {QStringLiteral("additionalProperties"), false},
        {QStringLiteral("required"),
         QJsonArray{QStringLiteral("summary"), QStringLiteral("category"), QStringLiteral("important"),
                    QStringLiteral("needs_reply"), QStringLiteral("replies")}},
        {QStringLiteral("properties"),
         QJsonObject{{QStringLiteral("summary"), ofType(QStringLiteral("string"))},
                     {QStringLiteral("category"),
                      QJsonObject{{QStringLiteral("type"), QStringLiteral("string")},
                                  {QStringLiteral("enum"), QJsonArray::fromStringList(categories())}}},
                     {QStringLiteral("important"), ofType(QStringLiteral("boolean"))},
                     {QStringLiteral("needs_reply"), ofType(QStringLiteral("boolean"))},
                     {QStringLiteral("replies"), repliesArray()}}}};
    return s;
}

const QJsonObject &ClaudeBrain::screenSchema() {
    static const QJsonObject s{
        {QStringLiteral("type"), QStringLiteral("object")},
        {QStringLiteral("additionalProperties"), false},
        {QStringLiteral("required"),
         QJsonArray{QStringLiteral("found"), QStringLiteral("from"), QStringLiteral("subject"),
                    QStringLiteral("summary"), QStringLiteral("replies")}},
        {QStringLiteral("properties"),
         QJsonObject{{QStringLiteral("found"), ofType(QStringLiteral("boolean"))},
                     {QStringLiteral("from"), ofType(QStringLiteral("string"))},
                     {QStringLiteral("subject"), ofType(QStringLiteral("string"))},
                     {QStringLiteral("summary"), ofType(QStringLiteral("string"))},
                     {QStringLiteral("replies"), repliesArray()}}}};
    return s;
}

QCoro::Task<QJsonObject> ClaudeBrain::ask(QString system, QJsonValue content, QJsonObject schema) const {
    const QJsonObject body = Platform::ClaudeClient::body(
        system, QJsonArray{Platform::ClaudeClient::userMessage(content)}, schema);
    const Platform::HttpAnswer answer = co_await Platform::ClaudeClient::send(
        m_apiKey, body, std::chrono::duration_cast<std::chrono::milliseconds>(timeout));
    if (answer.status == 401 || answer.status == 403)
        throw failure(QStringLiteral("Claude didn’t accept your API key. Check it in Settings → AI."));
    if (answer.status == 429)
        throw failure(QStringLiteral("Claude is busy (rate limit). Try again in a minute."));
    if (answer.status != 200) {
        std::optional<QString> message;
        try {
            const QJsonValue error =
                Platform::JsonReadError::parse(answer.body).toObject().value(QStringLiteral("error"));
            const QJsonValue text = error.toObject().value(QStringLiteral("message"));
            if (text.isString()) message = text.toString();
        } catch (const Platform::JsonReadError &) {
        }
        throw failure(QStringLiteral("Claude error ") + QString::number(answer.status) +
                      (message ? QStringLiteral(": ") + *message : QString()));
    }
    const QJsonValue whole = Platform::JsonReadError::parse(answer.body);
    if (!whole.isObject()) throw failure(QStringLiteral("Claude sent an unreadable answer."));
    const QJsonObject object = whole.toObject();
    if (object.value(QStringLiteral("stop_reason")) == QJsonValue(QStringLiteral("refusal")))
        throw failure(QStringLiteral("Claude declined to read this one."));
    QByteArray text;
    for (const QJsonObject &block : objects(object.value(QStringLiteral("content")))) {
        if (block.value(QStringLiteral("type")) != QJsonValue(QStringLiteral("text"))) continue;
        const QJsonValue piece = block.value(QStringLiteral("text"));
        if (piece.isString()) text += piece.toString().toUtf8();
    }
    const QJsonValue read = Platform::JsonReadError::parse(text);
    if (!read.isObject()) throw failure(QStringLiteral("Claude sent an unreadable answer."));
    co_return read.toObject();
}

QCoro::Task<Analysis> ClaudeBrain::analyze(MailMessage message, QString signName, QString tone) const {
    const QJsonObject answer =
        co_await ask(instructions(signName, tone), emailText(message, 30000), schema());
    Analysis a;
    a.replies = repliesOf(answer);
    a.summary = stringOr(answer, QStringLiteral("summary"), message.subject);
    a.category = stringOr(answer, QStringLiteral("category"), QStringLiteral("other"));
    const QJsonValue important = answer.value(QStringLiteral("important"));
    a.important = important.isBool() && important.toBool();
    const QJsonValue needsReply = answer.value(QStringLiteral("needs_reply"));
    a.needsReply = needsReply.isBool() ? needsReply.toBool() : !a.replies.isEmpty();
    a.replies = a.replies.mid(0, 3);
    co_return a;
}

QCoro::Task<ScreenEmail> ClaudeBrain::analyzeScreen(QString words, QImage image, QString signName,
                                                    QString tone) const {
    QJsonArray blocks;
    if (const std::optional<QByteArray> jpeg = Platform::screenJpeg(image))
        blocks.append(Platform::ClaudeClient::imageBlock(*jpeg));
    blocks.append(Platform::ClaudeClient::textBlock(QStringLiteral("Words read from the screen:\n") +
                                                    screenText(words, 30000)));
    const QJsonObject answer = co_await ask(screenInstructions(signName, tone), blocks, screenSchema());
    ScreenEmail screen;
    screen.replies = repliesOf(answer);
    screen.found = answer.value(QStringLiteral("found")) != QJsonValue(false) && !screen.replies.isEmpty();
    screen.from = stringOr(answer, QStringLiteral("from"), QString());
    screen.subject = stringOr(answer, QStringLiteral("subject"), QString());
    screen.summary = stringOr(answer, QStringLiteral("summary"), QString());
    screen.replies = screen.replies.mid(0, 3);
    co_return screen;
}

} // namespace EmailKit
