/*
 * Turns an Analysis into a JSON object and back under the same five keys, so that what toJson
 * writes fromJson can read.
 */
#include "EmailKit/Digest/Analysis.h"

#include "Platform/Json.h"

#include <QJsonArray>
#include <QJsonObject>

namespace EmailKit {

Analysis Analysis::fromJson(const QJsonValue &v, const QString &path) {
    const Platform::Json::Obj o(v, path);
    Analysis a;
    a.summary = o.string(QStringLiteral("summary"));
    a.category = o.string(QStringLiteral("category"));
    a.important = o.boolean(QStringLiteral("important"));
    a.needsReply = o.boolean(QStringLiteral("needsReply"));
    const QJsonArray replies = o.array(QStringLiteral("replies"));
    // Each reply is read under its own indexed path, so an error in the second one is reported
    // against replies[1].
    for (qsizetype i = 0; i < replies.size(); ++i)
        a.replies << Reply::fromJson(replies.at(i), o.pathOf(QStringLiteral("replies[%1]").arg(i)));
    return a;
}

QJsonValue toJson(const Analysis &a) {
    // An analysis without replies still writes an empty array, because fromJson requires the key.
    QJsonArray replies;
    for (const Reply &r : a.replies)
        replies.append(toJson(r));
    return QJsonObject{{QStringLiteral("summary"), a.summary},
                       {QStringLiteral("category"), a.category},
                       {QStringLiteral("important"), a.important},
                       {QStringLiteral("needsReply"), a.needsReply},
                       {QStringLiteral("replies"), replies}};
}

} // namespace EmailKit
