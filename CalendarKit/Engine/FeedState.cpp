/*
 * Writes a FeedState to a JSON object and reads it back under the same keys. toJson and fromJson
 * mirror each other, so a key or format changed in one must change in the other. The three day
 * tables share one path: text() turns their values into JSON and textTable() reads them.
 */
#include "CalendarKit/Engine/FeedState.h"

#include <QJsonArray>
#include <QJsonObject>

namespace CalendarKit {

using namespace Platform;

namespace {

// Value writer handed to dayTableToJson; the QString becomes a JSON string by implicit conversion.
QJsonValue text(const QString &s) {
    return s;
}

QMap<Day, QString> textTable(const Json::Obj &o, const QString &key) {
    return dayTableFromJson<QString>(o.required(key), o.pathOf(key), Json::toString);
}

} // namespace

QJsonValue toJson(const FeedState &f) {
    QJsonArray ignored;
    for (const Day &d : f.ignored)
        ignored.append(toJson(d));
    QJsonObject o{
        {QStringLiteral("useForDays"), f.useForDays},
        {QStringLiteral("addAssignments"), f.addAssignments},
        {QStringLiteral("daysOff"), dayTableToJson(f.daysOff, text)},
        {QStringLiteral("shortDays"), dayTableToJson(f.shortDays, text)},
        {QStringLiteral("delays"), dayTableToJson(f.delays, text)},
        {QStringLiteral("ignored"), ignored},
        {QStringLiteral("importedIDs"), QJsonArray::fromStringList(f.importedIDs)},
        {QStringLiteral("assignmentsSeen"), f.assignmentsSeen},
    };
    // Both optionals are left out when unset, so a feed that has never synced has no lastSync key
    // and reads back as nullopt.
    if (f.lastSync) o.insert(QStringLiteral("lastSync"), Json::toSeconds2001(*f.lastSync));
    if (f.lastProblem) o.insert(QStringLiteral("lastProblem"), *f.lastProblem);
    return o;
}

template <> FeedState fromJson<FeedState>(const QJsonValue &v, const QString &path) {
    const Json::Obj o(v, path);
    FeedState f;
    if (o.has(QStringLiteral("lastSync"))) f.lastSync = o.date2001(QStringLiteral("lastSync"));
    f.lastProblem = o.optString(QStringLiteral("lastProblem"));
    f.useForDays = o.boolean(QStringLiteral("useForDays"));
    f.addAssignments = o.boolean(QStringLiteral("addAssignments"));
    f.daysOff = textTable(o, QStringLiteral("daysOff"));
    f.shortDays = textTable(o, QStringLiteral("shortDays"));
    f.delays = textTable(o, QStringLiteral("delays"));
    const QJsonArray ignored = o.array(QStringLiteral("ignored"));
    // The index goes into the path, as in ignored[2], so each element is read under its own
    // position; list order is kept.
    for (qsizetype i = 0; i < ignored.size(); ++i)
        f.ignored.append(fromJson<Day>(ignored.at(i), o.pathOf(QStringLiteral("ignored[%1]").arg(i))));
    const QJsonArray ids = o.array(QStringLiteral("importedIDs"));
    for (qsizetype i = 0; i < ids.size(); ++i)
        f.importedIDs.append(Json::toString(ids.at(i), o.pathOf(QStringLiteral("importedIDs[%1]").arg(i))));
    f.assignmentsSeen = o.int32(QStringLiteral("assignmentsSeen"));
    return f;
}

} // namespace CalendarKit
