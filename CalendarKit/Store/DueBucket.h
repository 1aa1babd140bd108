#pragma once
#include "CalendarKit/Engine/Day.h"

#include <QList>
#include <QString>
#include <optional>

namespace CalendarKit {

// The groups the homework screen shows open homework in, by days until due.
enum class DueBucket { overdue = 0, today = 1, tomorrow = 2, week = 3, upcoming = 4 };

DueBucket dueBucket(const Day &due, const Day &today);
std::optional<DueBucket> dueBucketFromRaw(int raw);
QString title(DueBucket bucket);
QList<DueBucket> allDueBuckets();

} // namespace CalendarKit
