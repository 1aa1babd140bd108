/*
 * Turns the starter set-up for one fixed day into a known school: year, three-day rotation, days
 * off and a short day are overwritten, then each rotation day and class period gets a class. The
 * bell times stay whatever the starter supplies.
 */
#include "CalendarKit/SelfTest/SampleSchool.h"

namespace CalendarKit::CalendarTests {

QStringList sampleClassNames() {
    return {QStringLiteral("Chemistry"),     QStringLiteral("Literature"), QStringLiteral("Algebra II"),
            QStringLiteral("World History"), QStringLiteral("French"),     QStringLiteral("Music")};
}

SchoolSetup sample() {
    // A fixed day, so the starter's year and schedules never follow the real date.
    SchoolSetup s = SchoolSetup::starter(Day(QStringLiteral("2026-11-19")));
    s.schoolName = QStringLiteral("Sample High School");
    s.firstDay = Day(QStringLiteral("2026-09-01"));
    s.lastDay = Day(QStringLiteral("2027-06-15"));
    s.rotation = {QStringLiteral("Day A"), QStringLiteral("Day B"), QStringLiteral("Day C")};
    s.daysOff = {{Day(QStringLiteral("2026-09-07")), QStringLiteral("Labor Day")},
                 {Day(QStringLiteral("2026-11-25")), QStringLiteral("Thanksgiving break")},
                 {Day(QStringLiteral("2026-11-26")), QStringLiteral("Thanksgiving break")},
                 {Day(QStringLiteral("2026-11-27")), QStringLiteral("Thanksgiving break")}};
    s.shortDays = {{Day(QStringLiteral("2026-11-24")), QStringLiteral("Early dismissal")}};

    const QStringList names = sampleClassNames();
    const QStringList periods = s.classPeriodNames();
    // Runs after the rotation is replaced, since that sets the number of days. Each day starts one
    // name further along, and the remainder wraps round: day 2 with period index 4 gives (2 + 4) %
    // 6 = 0, Chemistry.
    for (int i = 0; i < s.rotation.size(); ++i)
        for (int j = 0; j < periods.size(); ++j)
            s.classes.insert(SchoolSetup::classKey(i, periods[j]), names[(i + j) % names.size()]);
    return s;
}

} // namespace CalendarKit::CalendarTests
