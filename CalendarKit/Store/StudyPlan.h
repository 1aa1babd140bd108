#pragma once
#include "CalendarKit/Engine/Day.h"
#include "CalendarKit/Engine/Homework.h"

#include <QList>
#include <QString>
#include <QUuid>

namespace CalendarKit {

// One evening's work on one homework item.
struct StudySession {
    QUuid homeworkID;
    Day night;
    int minutes = 0;
    QString what; // "Study for", "Work on" or "Finish"

    // Unique within a plan: an item has at most one session per night.
    QString id() const;
    bool operator==(const StudySession &) const = default;
};

// Spreads open homework over the evenings before it is due, keeping each evening within the
// nightly minutes where it can. Pure: recomputed whenever it is shown.
namespace StudyPlan {

QList<StudySession> make(const QList<Homework> &homework, const Day &today, int nightly = 90);

} // namespace StudyPlan
} // namespace CalendarKit
