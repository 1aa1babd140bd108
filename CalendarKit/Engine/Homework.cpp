/*
 * Writes a homework item to a JSON object and reads it back, both under the same keys. The two
 * optional fields are stored only when set, so absence survives a round trip.
 */
#include "CalendarKit/Engine/Homework.h"

#include <QJsonObject>

namespace CalendarKit {

using namespace Platform;

QJsonValue toJson(const Homework &h) {
    QJsonObject o{
        {QStringLiteral("id"), Json::uuidText(h.id)},
        {QStringLiteral("title"), h.title},
        {QStringLiteral("className"), h.className},
        {QStringLiteral("due"), toJson(h.due)},
        {QStringLiteral("done"), h.done},
        {QStringLiteral("added"), Json::toSeconds2001(h.added)},
    };
    // Stores the saved choice, not kind(): writing the guess would fix it, and the kind would no
    // longer follow a later change of title.
    if (h.kindSaved) o.insert(QStringLiteral("kind"), toString(*h.kindSaved));
    if (h.externalID) o.insert(QStringLiteral("externalID"), *h.externalID);
    return o;
}

template <> Homework fromJson<Homework>(const QJsonValue &v, const QString &path) {
    const Json::Obj o(v, path);
    // Starts with a fresh id and the current time from the field defaults; both are replaced by
    // the stored values below.
    Homework h;
    h.id = o.uuid(QStringLiteral("id"));
    h.title = o.string(QStringLiteral("title"));
    h.className = o.string(QStringLiteral("className"));
    h.due = fromJson<Day>(o.required(QStringLiteral("due")), o.pathOf(QStringLiteral("due")));
    h.done = o.boolean(QStringLiteral("done"));
    h.added = o.date2001(QStringLiteral("added"));
    if (o.has(QStringLiteral("kind")))
        h.kindSaved = Json::toEnum<HomeworkKind>(o.required(QStringLiteral("kind")),
                                                 o.pathOf(QStringLiteral("kind")), homeworkKindFromString);
    h.externalID = o.optString(QStringLiteral("externalID"));
    return h;
}

} // namespace CalendarKit
