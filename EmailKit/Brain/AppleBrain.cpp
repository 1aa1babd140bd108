/*
 * Each question becomes a system prompt, a user prompt and a JSON schema, sent in one request to
 * the local model client; the object that comes back goes to LocalAnswer, which makes the Analysis
 * or ScreenEmail of it. The member names in the schemas are the contract with LocalAnswer, which
 * looks up the same spellings, so a rename has to be made on both sides. Neither analysis asks for
 * availability first: a caller that wants to know beforehand has to ask separately. Nothing is
 * kept between calls except the two schemas.
 */
#include "EmailKit/Brain/AppleBrain.h"

#include "EmailKit/Brain/LocalAnswer.h"
#include "EmailKit/Brain/Prompts.h"

#include <QJsonArray>

namespace EmailKit {

namespace LocalModel = Platform::LocalModelClient;

namespace {

// An empty description is left out altogether, so property("boolean") gives just {"type":
// "boolean"}.
QJsonObject property(const QString &type, const QString &description = {}) {
    QJsonObject p{{QStringLiteral("type"), type}};
    if (!description.isEmpty()) p.insert(QStringLiteral("description"), description);
    return p;
}

// Each property listed is also required and extra ones are ruled out, so a model with nothing to
// say has to send an empty value, not leave a member out. QJsonObject sorts its keys, so the order
// of the list survives only in "required".
QJsonObject objectSchema(const QString &title, const QList<std::pair<QString, QJsonObject>> &properties) {
    QJsonObject props;
    QJsonArray required;
    for (const auto &[name, schema] : properties) {
        props.insert(name, schema);
        required.append(name);
    }
    return {{QStringLiteral("title"), title},
            {QStringLiteral("type"), QStringLiteral("object")},
            {QStringLiteral("properties"), props},
            {QStringLiteral("required"), required},
            {QStringLiteral("additionalProperties"), false}};
}

QJsonObject repliesSchema(const QString &description) {
    const QJsonObject reply =
        objectSchema(QStringLiteral("Reply"),
                     {{QStringLiteral("label"), property(QStringLiteral("string"),
                                                         QStringLiteral("2 to 5 word label for this reply"))},
                      {QStringLiteral("text"),
                       property(QStringLiteral("string"), QStringLiteral("The full reply email text"))}});
    // Zero items must stay allowed, because the prompt asks for an empty list when no reply is
    // needed. LocalAnswer doesn't shorten the list, so the upper bound of three is set here alone.
    return {{QStringLiteral("type"), QStringLiteral("array")},
            {QStringLiteral("description"), description},
            {QStringLiteral("items"), reply},
            {QStringLiteral("minItems"), 0},
            {QStringLiteral("maxItems"), 3}};
}

QJsonArray conversation(const QString &system, const QString &prompt) {
    return {LocalModel::message(QStringLiteral("system"), system),
            LocalModel::message(QStringLiteral("user"), prompt)};
}

} // namespace

// The prompt says only "Pick a category"; the permitted values reach the model through the enum
// built from categories(). The static is made on the first call, and the reference stays good for
// the rest of the program.
const QJsonObject &AppleBrain::schema() {
    static const QJsonObject s = objectSchema(
        QStringLiteral("Analysis"),
        {{QStringLiteral("summary"),
          property(QStringLiteral("string"),
                   QStringLiteral("One or two sentences: what it says and what they want"))},
         {QStringLiteral("category"),
          QJsonObject{{QStringLiteral("title"), QStringLiteral("Category")},
                      {QStringLiteral("type"), QStringLiteral("string")},
                      {QStringLiteral("enum"), QJsonArray::fromStringList(categories())}}},
         {QStringLiteral("important"), property(QStringLiteral("boolean"))},
         {QStringLiteral("needsReply"), property(QStringLiteral("boolean"))},
         {QStringLiteral("replies"), repliesSchema(QStringLiteral("2 or 3 reply options, or none"))}});
    return s;
}

const QJsonObject &AppleBrain::screenSchema() {
    static const QJsonObject s = objectSchema(
        QStringLiteral("ScreenEmail"),
        {{QStringLiteral("found"),
          property(QStringLiteral("boolean"), QStringLiteral("true if an email is open on the screen"))},
         {QStringLiteral("from"), property(QStringLiteral("string"), QStringLiteral("The sender's name"))},
         {QStringLiteral("subject"), property(QStringLiteral("string"))},
         {QStringLiteral("summary"),
          property(QStringLiteral("string"),
                   QStringLiteral("One or two sentences: what it says and what they want"))},
         {QStringLiteral("replies"), repliesSchema(QStringLiteral("2 or 3 reply options"))}});
    return s;
}

QCoro::Task<bool> AppleBrain::isAvailable() {
    // co_await binds tighter than ==, so the comparison is made on the awaited result.
    co_return co_await LocalModel::availability() == LocalModel::Availability::available;
}

QCoro::Task<QString> AppleBrain::unavailableReason() {
    co_return reasonText(co_await LocalModel::availability());
}

QString AppleBrain::reasonText(LocalModel::Availability availability) {
    return LocalModel::reasonText(availability);
}

// The parameters are taken by value so that the coroutine owns them across the wait:
// message.subject is still needed afterwards, as the summary's fallback. The body is cut at 2500
// characters, far below the 30000 ClaudeBrain allows.
QCoro::Task<Analysis> AppleBrain::analyze(MailMessage message, QString signName, QString tone) const {
    const QJsonObject answer =
        co_await LocalModel::complete(conversation(instructions(signName, tone), emailText(message, 2500)),
                                      QStringLiteral("Analysis"), schema());
    co_return LocalAnswer::analysis(answer, message.subject);
}

QCoro::Task<ScreenEmail> AppleBrain::analyzeScreen(QString words, QImage, QString signName,
                                                   QString tone) const {
    // The model reads only the words; the picture is not sent.
    const QJsonObject answer = co_await LocalModel::complete(
        conversation(screenInstructions(signName, tone),
                     QStringLiteral("Words on the screen:\n") + screenText(words, 3200)),
        QStringLiteral("ScreenEmail"), screenSchema());
    co_return LocalAnswer::screenEmail(answer);
}

} // namespace EmailKit
