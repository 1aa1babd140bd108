/*
 * Reads the model's object member by member, without throwing, so that an answer with some members
 * missing or mistyped still gives a usable Analysis or ScreenEmail.
 */
#include "EmailKit/Brain/LocalAnswer.h"

#include <QJsonArray>

namespace EmailKit::LocalAnswer {

namespace {

// An element that is no object reads as an empty one and is dropped alone; ClaudeAnswer, by
// contrast, gives up the whole list. [5, {"label":"Yes","text":"Hi"}] gives one reply here.
QList<Reply> repliesOf(const QJsonObject &answer) {
    QList<Reply> replies;
    for (const QJsonValue &element : answer.value(QStringLiteral("replies")).toArray()) {
        const QJsonValue label = element.toObject().value(QStringLiteral("label"));
        const QJsonValue text = element.toObject().value(QStringLiteral("text"));
        if (label.isString() && text.isString()) replies << Reply{label.toString(), text.toString()};
    }
    return replies;
}

QString stringOr(const QJsonObject &o, const QString &key, const QString &fallback) {
    const QJsonValue v = o.value(key);
    return v.isString() ? v.toString() : fallback;
}

} // namespace

Analysis analysis(const QJsonObject &answer, const QString &subject) {
    Analysis a;
    a.replies = repliesOf(answer);
    a.summary = stringOr(answer, QStringLiteral("summary"), subject);
    a.category = stringOr(answer, QStringLiteral("category"), QStringLiteral("other"));
    const QJsonValue important = answer.value(QStringLiteral("important"));
    a.important = important.isBool() && important.toBool();
    const QJsonValue needsReply = answer.value(QStringLiteral("needsReply"));
    // A flag that is missing or no boolean is worked out from the replies: one reply gives true,
    // none gives false.
    a.needsReply = needsReply.isBool() ? needsReply.toBool() : !a.replies.isEmpty();
    return a;
}

ScreenEmail screenEmail(const QJsonObject &answer) {
    ScreenEmail screen;
    screen.replies = repliesOf(answer);
    const QJsonValue found = answer.value(QStringLiteral("found"));
    // Only an explicit false counts as a denial, so a missing "found" passes, but an answer
    // without a usable reply is still not found.
    screen.found = !(found.isBool() && !found.toBool()) && !screen.replies.isEmpty();
    screen.from = stringOr(answer, QStringLiteral("from"), QString());
    screen.subject = stringOr(answer, QStringLiteral("subject"), QString());
    screen.summary = stringOr(answer, QStringLiteral("summary"), QString());
    return screen;
}

} // namespace EmailKit::LocalAnswer
