/*
 * Writes a lunch rule to a JSON object and reads it back under the same four keys, which are all
 * written even when the word list is empty.
 */
#include "CalendarKit/Engine/LunchRule.h"

#include <QJsonArray>
#include <QJsonObject>

namespace CalendarKit {

using namespace Platform;

QJsonValue toJson(const LunchRule &rule) {
    return QJsonObject{{"label", rule.label},
                       {"wave", rule.wave},
                       {"words", QJsonArray::fromStringList(rule.words)},
                       {"forMinis", rule.forMinis}};
}

template <> LunchRule fromJson<LunchRule>(const QJsonValue &v, const QString &path) {
    const Json::Obj o(v, path);
    LunchRule r{.label = o.string("label"), .wave = o.int32("wave"), .words = {}, .forMinis = false};
    const QJsonArray words = o.array("words");
    // Words keep their stored order, and each is read under its own indexed path, as in words[0].
    for (qsizetype i = 0; i < words.size(); ++i)
        r.words.append(Json::toString(words[i], o.pathOf("words") + QStringLiteral("[%1]").arg(i)));
    r.forMinis = o.boolean("forMinis");
    return r;
}

} // namespace CalendarKit
