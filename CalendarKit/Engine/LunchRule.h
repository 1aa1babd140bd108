#pragma once
#include "CalendarKit/Engine/Coding.h"

#include <QString>
#include <QStringList>

namespace CalendarKit {

// Suggests a lunch wave from the words of a class name.
struct LunchRule {
    QString label;
    int wave = 0;
    // Lower-case words or phrases, matched as whole words.
    QStringList words;
    // The rule for every class with two halves.
    bool forMinis = false;

    bool operator==(const LunchRule &) const = default;
};

QJsonValue toJson(const LunchRule &rule);
template <> LunchRule fromJson<LunchRule>(const QJsonValue &v, const QString &path);

} // namespace CalendarKit
