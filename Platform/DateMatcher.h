#pragma once
// Dates and times written the way people write them in English: today, tomorrow, weekdays, month names,
// numeric dates (month first), clock times, and ranges of those ("Mon–Wed", "3–5pm", "March 14 to 16").
// A leading due, by, until, till or before belongs to the match, so callers can tell a deadline. A date
// without a time stands at noon; a day without a year is the nearest one around `now`.
#include "Platform/DetectedItem.h"

#include <QList>

namespace Platform::DateMatcher {

QList<DetectedItem> matches(const QString &text, const QDateTime &now);

} // namespace Platform::DateMatcher
