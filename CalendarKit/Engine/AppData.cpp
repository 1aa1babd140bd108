/*
 * Converts the whole saved record to JSON and back, handing each part to its own converter. Both
 * directions must use the same keys, and homework keeps its order.
 */
#include "CalendarKit/Engine/AppData.h"

#include <QJsonArray>
#include <QJsonObject>

namespace CalendarKit {

using namespace Platform;

QJsonValue toJson(const AppData &d) {
    QJsonArray homework;
    for (const Homework &h : d.homework)
        homework.append(toJson(h));
    QJsonObject o{
        {QStringLiteral("homework"), homework},
        {QStringLiteral("settings"), toJson(d.settings)},
    };
    // An absent setup or feed gets no key at all, which is how reading tells it from one that is
    // present.
    if (d.setup) o.insert(QStringLiteral("setup"), toJson(*d.setup));
    if (d.feed) o.insert(QStringLiteral("feed"), toJson(*d.feed));
    return o;
}

template <> AppData fromJson<AppData>(const QJsonValue &v, const QString &path) {
    const Json::Obj o(v, path);
    AppData d;
    if (o.has(QStringLiteral("setup")))
        d.setup =
            fromJson<SchoolSetup>(o.required(QStringLiteral("setup")), o.pathOf(QStringLiteral("setup")));
    const QJsonArray homework = o.array(QStringLiteral("homework"));
    d.homework.reserve(homework.size());
    // The index goes into the path handed down, so the third item is read under "homework[2]" and
    // a problem can be traced to it.
    for (qsizetype i = 0; i < homework.size(); ++i)
        d.homework.append(
            fromJson<Homework>(homework.at(i), o.pathOf(QStringLiteral("homework[%1]").arg(i))));
    d.settings =
        fromJson<Settings>(o.required(QStringLiteral("settings")), o.pathOf(QStringLiteral("settings")));
    if (o.has(QStringLiteral("feed")))
        d.feed = fromJson<FeedState>(o.required(QStringLiteral("feed")), o.pathOf(QStringLiteral("feed")));
    return d;
}

} // namespace CalendarKit
