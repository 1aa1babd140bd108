#pragma once
#include <QDateTime>
#include <QJsonValue>
#include <QString>
#include <QUuid>
#include <optional>

namespace ScreenKit {

// One to-do of the screen tool's list. Its id is also the identifier of its reminder.
struct Todo {
    QUuid id = QUuid::createUuid();
    QString title;
    bool done = false;
    QDateTime created = QDateTime::currentDateTimeUtc();
    std::optional<QDateTime> due;
    std::optional<QDateTime> remindAt;
    std::optional<QString> from; // the app whose screen it came from

    bool operator==(const Todo &) const = default;

    // Strict: "id", "title", "done" and "created" are required; "due", "remindAt" and "from" may be
    // missing or null; dates in whole seconds. Throws Platform::DecodingError.
    static Todo fromJson(const QJsonValue &v, const QString &path = QStringLiteral("$"));
};

// Absent optional values leave their keys out; dates are ISO-8601 in UTC, whole seconds.
QJsonValue toJson(const Todo &todo);

} // namespace ScreenKit
