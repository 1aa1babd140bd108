#pragma once
#include "CalendarKit/Engine/Coding.h"
#include "CalendarKit/Engine/FeedState.h"
#include "CalendarKit/Engine/Homework.h"
#include "CalendarKit/Engine/SchoolSetup.h"
#include "CalendarKit/Engine/Settings.h"

#include <QJsonValue>
#include <QList>
#include <optional>

namespace CalendarKit {

// Everything the school tool saves, as one file. Reading is all or nothing: one bad homework
// item or unknown enum text makes the whole record unreadable.
struct AppData {
    std::optional<SchoolSetup> setup; // absent until one is made or the preset is put in
    QList<Homework> homework;         // stored order is kept
    Settings settings;
    std::optional<FeedState> feed; // absent until the feed first stores its state

    bool operator==(const AppData &) const = default;
};

QJsonValue toJson(const AppData &data);
template <> AppData fromJson<AppData>(const QJsonValue &v, const QString &path);

} // namespace CalendarKit
