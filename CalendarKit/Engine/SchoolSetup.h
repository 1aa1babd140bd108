#pragma once
// One school's whole configuration: bell schedules, the rotation of named days, the calendar's
// special days and the student's classes. Class tables are keyed by class keys ("0|Period 1").
// A set-up is in period-number mode when it has both periodLabels and placement; otherwise the
// student's classes are typed per class key into classes.
#include "CalendarKit/Engine/BellSchedule.h"
#include "CalendarKit/Engine/ClassSlot.h"
#include "CalendarKit/Engine/Coding.h"
#include "CalendarKit/Engine/Day.h"
#include "CalendarKit/Engine/LunchRule.h"
#include "CalendarKit/Engine/LunchWave.h"
#include "CalendarKit/Engine/MyClass.h"
#include "CalendarKit/Engine/Period.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <optional>

namespace CalendarKit {

struct SchoolSetup {
    QString schoolName = QStringLiteral("My school");
    Day firstDay;
    Day lastDay;
    QStringList rotation{QStringLiteral("Day 1"), QStringLiteral("Day 2")};
    int firstRotation = 0;
    QList<BellSchedule> schedules;
    QUuid regularID;
    QUuid shortID;
    // 1 = Sunday … 7 = Saturday, as Day::weekday.
    QMap<int, QUuid> weekdaySchedule;
    QMap<QString, QString> classes;
    QMap<Day, QString> daysOff;
    QMap<Day, QString> shortDays;
    QMap<Day, QString> specialDays;
    QMap<Day, int> anchors;
    QMap<Day, QUuid> scheduleOverride;
    QMap<QString, int> lunchPick;
    QStringList periodLabels;
    QMap<QString, QString> placement;
    QMap<QString, MyClass> myClasses;
    QList<LunchRule> lunchRules;
    std::optional<QString> lunchNote;

    bool operator==(const SchoolSetup &) const = default;

    struct Meeting {
        int rotation = 0;
        QString block;
        bool operator==(const Meeting &) const = default;
    };

    // The schedule named by regularID, else the first; an empty one when there are none.
    BellSchedule regular() const;
    // The schedule named by shortID, else regular(). (`short` is a C++ keyword.)
    BellSchedule shortSchedule() const;
    static QString classKey(int rotation, const QString &periodName);
    // The waves of the first period of that name that has any, regular schedule first.
    QList<LunchWave> lunchWaves(const QString &periodName) const;
    bool usesPeriodNumbers() const { return !periodLabels.isEmpty() && !placement.isEmpty(); }
    // The period label placed in a block on a rotation day.
    std::optional<QString> label(int rotation, const QString &periodName) const;
    // The class text of a block on a rotation day (minis still joined by " / "); nullopt when free.
    std::optional<QString> className(int rotation, const Period &period) const;
    // The wave index taken in a block on a rotation day; not checked against the waves.
    std::optional<int> lunchChoice(int rotation, const Period &period) const;
    std::optional<LunchRule> suggestedLunch(const ClassSlot &slot) const;
    std::optional<LunchRule> suggestedLunch(const MyClass &myClass) const;
    // Where a period label meets: rotation days in order, blocks in class-period order.
    QList<Meeting> meetings(const QString &periodLabel) const;
    // Names of class periods across all schedules in time order, each once.
    QStringList classPeriodNames() const;
    // The distinct typed class texts, sorted by code point.
    QStringList allClasses() const;

    // The set-up a new user starts from: a school year around today, two plain schedules.
    static SchoolSetup starter(const Day &today = Day::today());
};

QJsonValue toJson(const SchoolSetup &setup);
// Tolerant: only firstDay, lastDay, schedules, regularID and shortID are required.
template <> SchoolSetup fromJson<SchoolSetup>(const QJsonValue &v, const QString &path);

} // namespace CalendarKit
