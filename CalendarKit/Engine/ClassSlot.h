#pragma once
#include "CalendarKit/Engine/Coding.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace CalendarKit {

// What the student has in one block on one rotation day. With minis on, two half-block
// classes share the block: name in the first half, secondMini in the second.
struct ClassSlot {
    QString name;
    bool minis = false;
    QString secondMini;

    bool operator==(const ClassSlot &) const = default;

    // "Bio Mini / Speech", "Free / Speech", or nullopt when the slot holds no class.
    std::optional<QString> display() const;
    // The trimmed class names, empty ones left out.
    QStringList names() const;
};

QJsonValue toJson(const ClassSlot &slot);
template <> ClassSlot fromJson<ClassSlot>(const QJsonValue &v, const QString &path);

} // namespace CalendarKit
