#pragma once
#include "CalendarKit/Engine/ClassSlot.h"
#include "CalendarKit/Engine/Coding.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>

namespace CalendarKit {

// The student's class in one numbered period (period-number mode).
struct MyClass {
    QString name;
    bool minis = false;
    QString secondMini;
    // The wave index chosen for this class; absent means the lunch rules suggest one.
    std::optional<int> lunch;
    // A different class per rotation day, keyed by the rotation index in decimal ("0", "1", …).
    std::optional<QMap<QString, ClassSlot>> days;

    bool operator==(const MyClass &) const = default;

    ClassSlot everyDay() const { return ClassSlot{.name = name, .minis = minis, .secondMini = secondMini}; }
    bool differentByDay() const { return days.has_value(); }
    ClassSlot slot(int rotation) const;
    std::optional<QString> display() const { return everyDay().display(); }
    std::optional<QString> display(int rotation) const { return slot(rotation).display(); }
    // Nothing worth keeping: no class on any day, no minis, no lunch choice.
    bool isEmpty() const;
    // Every class name on every day, duplicates kept.
    QStringList allNames() const;
};

QJsonValue toJson(const MyClass &myClass);
template <> MyClass fromJson<MyClass>(const QJsonValue &v, const QString &path);

} // namespace CalendarKit
