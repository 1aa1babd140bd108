/*
 * Both analyses build a system prompt and the content, pass them with a schema to ask(), and give
 * the resulting object to ClaudeAnswer. ask() is the one place where the key and the timeout are
 * used. The member names in the schemas must match what ClaudeAnswer looks up, including
 * "needs_reply", which the on-device schema spells "needsReply". Nothing is caught here, so errors
 * from sending or reading reach whoever awaits the task.
 */
#include "EmailKit/Brain/ClaudeBrain.h"

#include "EmailKit/Brain/ClaudeAnswer.h"
#include "EmailKit/Brain/Prompts.h"
#include "Platform/ClaudeClient.h"
#include "Platform/ScreenJpeg.h"

#include <QJsonArray>

namespace EmailKit {

namespace {

// Both members are required because ClaudeAnswer drops a reply that lacks either string.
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

// No bounds on the number of items are given: the prompt asks for 2 or 3 replies, and ClaudeAnswer
// cuts a longer list.
QJsonObject repliesArray() {
    return {{QStringLiteral("type"), QStringLiteral("array")}, {QStringLiteral("items"), replyObject()}};
}

} // namespace

// The key is stored without a check; one that isn't accepted shows up only when a request comes
// back with 401 or 403.
ClaudeBrain::ClaudeBrain(QString apiKey)
    : m_apiKey(std::move(apiKey)) {}

// The enum is what limits the categories, as the prompt doesn't list them. Required members have
// no optional variant, so a mail that needs no answer comes back with an empty "replies" array.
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

// With all members required, "no e-mail open" is said by "found" being false and the rest empty,
// as the screen prompt instructs.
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

// content may be a plain string, as analyze() passes, or an array of blocks, as analyzeScreen()
// passes. The key is read through this object, so the brain has to outlive the task.
QCoro::Task<QJsonObject> ClaudeBrain::ask(QString system, QJsonValue content, QJsonObject schema) const {
    const QJsonObject body = Platform::ClaudeClient::body(
        system, QJsonArray{Platform::ClaudeClient::userMessage(content)}, schema);
    // The timeout is held in seconds and the client is given milliseconds: 120 s becomes 120000
    // ms.
    const Platform::HttpAnswer answer = co_await Platform::ClaudeClient::send(
        m_apiKey, body, std::chrono::duration_cast<std::chrono::milliseconds>(timeout));
    co_return ClaudeAnswer::object(answer);
}

// message is a copy owned by the coroutine, so its subject is still there after the wait, when it
// serves as the fallback summary.
QCoro::Task<Analysis> ClaudeBrain::analyze(MailMessage message, QString signName, QString tone) const {
    const QJsonObject answer =
        co_await ask(instructions(signName, tone), emailText(message, 30000), schema());
    co_return ClaudeAnswer::analysis(answer, message.subject);
}

QCoro::Task<ScreenEmail> ClaudeBrain::analyzeScreen(QString words, QImage image, QString signName,
                                                    QString tone) const {
    // The picture goes first, if screenJpeg() yields one, and the words follow in any case, so the
    // content is never empty and a screen without a picture still gets an answer.
    QJsonArray blocks;
    if (const std::optional<QByteArray> jpeg = Platform::screenJpeg(image))
        blocks.append(Platform::ClaudeClient::imageBlock(*jpeg));
    blocks.append(Platform::ClaudeClient::textBlock(QStringLiteral("Words read from the screen:\n") +
                                                    screenText(words, 30000)));
    const QJsonObject answer = co_await ask(screenInstructions(signName, tone), blocks, screenSchema());
    co_return ClaudeAnswer::screenEmail(answer);
}

} // namespace EmailKit
