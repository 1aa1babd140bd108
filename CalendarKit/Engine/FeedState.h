#pragma once
#include "CalendarKit/Engine/Coding.h"
#include "CalendarKit/Engine/Day.h"

#include <QDateTime>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>

namespace CalendarKit {

// What the calendar feed remembers between syncs.
struct FeedState {
    std::optional<QDateTime> lastSync;  // failed syncs count too
    std::optional<QString> lastProblem; // cleared by a successful sync
    bool useForDays = true;
    bool addAssignments = true;
    QMap<Day, QString> daysOff;
    QMap<Day, QString> shortDays;
    QMap<Day, QString> delays; // day → name of the delay schedule
    QList<Day> ignored;
    QStringList importedIDs;
    int assignmentsSeen = 0;

    bool operator==(const FeedState &) const = default;
};

QJsonValue toJson(const FeedState &feed);
template <> FeedState fromJson<FeedState>(const QJsonValue &v, const QString &path);

} // namespace CalendarKit
