/*
 * Picks the class for a rotation day, gathers class names, and converts a MyClass to and from
 * JSON. The per-day table, when present, overrides the everyday class one rotation day at a time.
 */
#include "CalendarKit/Engine/MyClass.h"

#include <QJsonObject>

namespace CalendarKit {

using namespace Platform;

// Rotation 2 looks up the key "2". A day without an entry falls back to the everyday class, but an
// entry that is present wins even if it is blank.
ClassSlot MyClass::slot(int rotation) const {
    if (days) {
        if (auto it = days->constFind(QString::number(rotation)); it != days->cend()) return *it;
    }
    return everyDay();
}

bool MyClass::isEmpty() const {
    // The lunch test asks whether a wave was chosen, so wave 0 counts as a choice.
    if (display() || minis || lunch) return false;
    if (days) {
        for (const ClassSlot &s : *days)
            if (s.display() || s.minis) return false;
    }
    return true;
}

QStringList MyClass::allNames() const {
    QStringList out = everyDay().names();
    if (days) {
        for (const ClassSlot &s : *days)
            out.append(s.names());
    }
    return out;
}

QJsonValue toJson(const MyClass &myClass) {
    QJsonObject o{{"name", myClass.name}, {"minis", myClass.minis}, {"secondMini", myClass.secondMini}};
    if (myClass.lunch) o.insert("lunch", *myClass.lunch);
    // An empty table is still written as an empty object, so differentByDay() stays true after
    // reading it back.
    if (myClass.days) {
        QJsonObject days;
        for (auto it = myClass.days->cbegin(); it != myClass.days->cend(); ++it)
            days.insert(it.key(), toJson(it.value()));
        o.insert("days", days);
    }
    return o;
}

template <> MyClass fromJson<MyClass>(const QJsonValue &v, const QString &path) {
    const Json::Obj o(v, path);
    MyClass c{.name = o.string("name"),
              .minis = o.boolean("minis"),
              .secondMini = o.string("secondMini"),
              .lunch = o.optInt("lunch"),
              .days = std::nullopt};
    if (o.has("days")) {
        const Json::Obj days = o.object("days");
        QMap<QString, ClassSlot> table;
        for (auto it = days.raw().constBegin(); it != days.raw().constEnd(); ++it)
            table.insert(it.key(), fromJson<ClassSlot>(it.value(), days.pathOf(it.key())));
        c.days = std::move(table);
    }
    return c;
}

} // namespace CalendarKit
