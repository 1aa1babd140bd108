#include "ScreenKit/Core/Todo.h"

#include "Platform/Json.h"

#include <QJsonObject>

namespace ScreenKit {

namespace {

// Whole seconds only, as the file is written: a fraction would be lost at the next save.
QDateTime date(const Platform::Json::Obj &o, const QString &key) {
    const QDateTime t = o.dateIso(key);
    // 10:00:00 passes; 10:00:00.250 throws, with the key's path in the error.
    if (t.time().msec() != 0)
        throw Platform::DecodingError(o.pathOf(key), QStringLiteral("not a date in whole seconds"));
    return t;
}

std::optional<QDateTime> optDate(const Platform::Json::Obj &o, const QString &key) {
    // Absence is settled first; a value that is present but malformed still throws instead of
    // passing as no date.
    if (!o.has(key)) return std::nullopt;
    return date(o, key);
}

} // namespace

Todo Todo::fromJson(const QJsonValue &v, const QString &path) {
    const Platform::Json::Obj o(v, path);
    // The fresh id and creation time this makes are both overwritten below.
    Todo t;
    t.id = o.uuid(QStringLiteral("id"));
    t.title = o.string(QStringLiteral("title"));
    t.done = o.boolean(QStringLiteral("done"));
    t.created = date(o, QStringLiteral("created"));
    t.due = optDate(o, QStringLiteral("due"));
    t.remindAt = optDate(o, QStringLiteral("remindAt"));
    t.from = o.optString(QStringLiteral("from"));
    return t;
}

QJsonValue toJson(const Todo &t) {
    QJsonObject o{{QStringLiteral("id"), Platform::Json::uuidText(t.id)},
                  {QStringLiteral("title"), t.title},
                  {QStringLiteral("done"), t.done},
                  {QStringLiteral("created"), Platform::Json::toIso8601(t.created)}};
    if (t.due) o.insert(QStringLiteral("due"), Platform::Json::toIso8601(*t.due));
    if (t.remindAt) o.insert(QStringLiteral("remindAt"), Platform::Json::toIso8601(*t.remindAt));
    if (t.from) o.insert(QStringLiteral("from"), *t.from);
    return o;
}

} // namespace ScreenKit
