#pragma once
#include "CalendarKit/Engine/Coding.h"
#include "CalendarKit/Engine/Day.h"
#include "CalendarKit/Engine/HomeworkKind.h"

#include <QDateTime>
#include <QJsonValue>
#include <QString>
#include <QUuid>
#include <optional>

namespace CalendarKit {

// One homework item. Build with designated initialisers; give at least the title and the due day.
struct Homework {
    QUuid id = QUuid::createUuid();
    QString title;
    QString className; // empty for none
    Day due;
    bool done = false;
    // The system clock, not the pinned test clock: this records when the item really was made.
    QDateTime added = QDateTime::currentDateTimeUtc();
    // Stored under the JSON key "kind"; absent means the kind follows the title.
    std::optional<HomeworkKind> kindSaved;
    // The calendar feed's identity of an imported item.
    std::optional<QString> externalID;

    // The saved kind, else the one the title suggests now.
    HomeworkKind kind() const { return kindSaved ? *kindSaved : guessHomeworkKind(title); }
    void setKind(HomeworkKind k) { kindSaved = k; }
    // An empty external id still marks an imported item.
    bool fromSchoology() const { return externalID.has_value(); }

    bool operator==(const Homework &) const = default;
};

QJsonValue toJson(const Homework &homework);
template <> Homework fromJson<Homework>(const QJsonValue &v, const QString &path);

} // namespace CalendarKit
