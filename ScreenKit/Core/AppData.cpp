/*
 * Converts the tool's data to and from JSON; toJson() writes the same two keys that fromJson()
 * reads.
 */
#include "ScreenKit/Core/AppData.h"

#include "Platform/Json.h"

#include <QJsonArray>
#include <QJsonObject>

namespace ScreenKit {

AppData::Read AppData::fromJson(const QJsonValue &v) {
    const QJsonObject root = Platform::Json::toObject(v, QStringLiteral("$"));
    Read r;
    r.data.settings = Settings::fromJson(root.value(QStringLiteral("settings")));
    const QJsonValue todos = root.value(QStringLiteral("todos"));
    // A missing or null list is simply empty, and the flag stays false.
    if (todos.isUndefined() || todos.isNull()) return r;
    try {
        const QJsonArray list = Platform::Json::toArray(todos, QStringLiteral("$.todos"));
        for (qsizetype i = 0; i < list.size(); ++i)
            r.data.todos.append(Todo::fromJson(list.at(i), QStringLiteral("$.todos[%1]").arg(i)));
    } catch (const Platform::DecodingError &) {
        // To-dos read before the bad one are already in the list: if the third fails, the first
        // two go as well.
        r.data.todos.clear();
        r.todosUnreadable = true;
    }
    return r;
}

QJsonValue toJson(const AppData &data) {
    QJsonArray todos;
    for (const Todo &t : data.todos)
        todos.append(toJson(t));
    return QJsonObject{{QStringLiteral("settings"), toJson(data.settings)}, {QStringLiteral("todos"), todos}};
}

} // namespace ScreenKit
