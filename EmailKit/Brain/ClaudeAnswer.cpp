/*
 * Reading an answer takes two steps: object() checks the HTTP status, unwraps the service's
 * envelope and parses the JSON text carried inside it, then analysis() or screenEmail() picks the
 * members out of that object. The first step throws when there is no usable object. The second
 * puts a fallback in place of a member that is missing or of the wrong type, so a partly odd
 * answer still gives a result.
 */
#include "EmailKit/Brain/ClaudeAnswer.h"

#include "EmailKit/Transport/MailError.h"
#include "Platform/JsonReadError.h"

#include <QJsonArray>

namespace EmailKit::ClaudeAnswer {

namespace {

// An array whose every element is an object, else nothing (one stray element voids the whole array).
QList<QJsonObject> objects(const QJsonValue &v) {
    // A missing member reads as an undefined value, which is no array either, so it ends here as
    // an empty list.
    if (!v.isArray()) return {};
    QList<QJsonObject> out;
    for (const QJsonValue &element : v.toArray()) {
        if (!element.isObject()) return {};
        out << element.toObject();
    }
    return out;
}

// A reply without a string label and text is dropped alone, while an element that is no object
// empties the list: [{"label":"Yes","text":"Hi"},{"label":"No"}] gives one reply,
// [{"label":"Yes","text":"Hi"},5] gives none.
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

QJsonObject object(const Platform::HttpAnswer &answer) {
    if (answer.status == 401 || answer.status == 403)
        throw failure(QStringLiteral("Claude didn’t accept your API key. Check it in Settings → AI."));
    if (answer.status == 429)
        throw failure(QStringLiteral("Claude is busy (rate limit). Try again in a minute."));
    if (answer.status != 200) {
        // The service's own message is a bonus: if the error body isn't JSON, the parse failure is
        // swallowed so that the status still gets reported. A 500 with
        // {"error":{"message":"Overloaded"}} reads "Claude error 500: Overloaded", otherwise just
        // "Claude error 500".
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
    // A refusal comes with status 200, so it has to be caught before the content is parsed as
    // JSON. A missing stop_reason compares unequal and passes.
    if (object.value(QStringLiteral("stop_reason")) == QJsonValue(QStringLiteral("refusal")))
        throw failure(QStringLiteral("Claude declined to read this one."));
    // The pieces are joined before parsing, since a single block need not be complete JSON by
    // itself. Blocks of other types are skipped.
    QByteArray text;
    for (const QJsonObject &block : objects(object.value(QStringLiteral("content")))) {
        if (block.value(QStringLiteral("type")) != QJsonValue(QStringLiteral("text"))) continue;
        const QJsonValue piece = block.value(QStringLiteral("text"));
        if (piece.isString()) text += piece.toString().toUtf8();
    }
    const QJsonValue read = Platform::JsonReadError::parse(text);
    if (!read.isObject()) throw failure(QStringLiteral("Claude sent an unreadable answer."));
    return read.toObject();
}

Analysis analysis(const QJsonObject &answer, const QString &subject) {
    Analysis a;
    a.replies = repliesOf(answer);
    a.summary = stringOr(answer, QStringLiteral("summary"), subject);
    a.category = stringOr(answer, QStringLiteral("category"), QStringLiteral("other"));
    const QJsonValue important = answer.value(QStringLiteral("important"));
    // Only a real JSON true counts; the string "true" gives false.
    a.important = important.isBool() && important.toBool();
    const QJsonValue needsReply = answer.value(QStringLiteral("needs_reply"));
    // Without a usable flag, having replies to offer is taken to mean that one is needed.
    a.needsReply = needsReply.isBool() ? needsReply.toBool() : !a.replies.isEmpty();
    // The schema in ClaudeBrain sets no maximum, so the limit of three is applied here.
    a.replies = a.replies.mid(0, 3);
    return a;
}

ScreenEmail screenEmail(const QJsonObject &answer) {
    ScreenEmail screen;
    screen.replies = repliesOf(answer);
    // Only an explicit false denies the e-mail; a missing "found" passes. Without a usable reply
    // it counts as not found, whatever the model said.
    screen.found = answer.value(QStringLiteral("found")) != QJsonValue(false) && !screen.replies.isEmpty();
    screen.from = stringOr(answer, QStringLiteral("from"), QString());
    screen.subject = stringOr(answer, QStringLiteral("subject"), QString());
    screen.summary = stringOr(answer, QStringLiteral("summary"), QString());
    screen.replies = screen.replies.mid(0, 3);
    return screen;
}

} // namespace EmailKit::ClaudeAnswer
