#pragma once
#include "CalendarKit/Engine/SchoolSetup.h"

#include <QStringView>

// The built-in preset school, Tarrowby High School, with its official 2026–27 year.
namespace CalendarKit::Presets {

// The whole set-up; every schedule, period and wave gets a fresh id on each call.
SchoolSetup tarrowbyHigh();

// Replaces the set-up's period labels, placement, lunch rules and lunch note with the preset
// school's; the student's classes, the schedules and the days are left alone.
void addTarrowbyPeriods(SchoolSetup &setup);

// A preset time such as "8:20" or "1:22" in minutes after midnight. Hours up to 6 are afternoon
// (school never starts before 7), so "1:22" is 13:22. Used by the preset's own tables.
int t(QStringView time);

} // namespace CalendarKit::Presets
