/*
 * Turns a slot into text for showing, a list of class names, and JSON and back. The stored names
 * stay as typed: display() and names() trim copies, and both pass over secondMini while minis is
 * off.
 */
#include "CalendarKit/Engine/ClassSlot.h"

#include "Platform/Text.h"

#include <QJsonObject>

namespace CalendarKit {

using namespace Platform;

std::optional<QString> ClassSlot::display() const {
    const QString first = Text::trimBlanks(name);
    if (!minis) return first.isEmpty() ? std::nullopt : std::optional(first);
    const QString second = Text::trimBlanks(secondMini);
    if (first.isEmpty() && second.isEmpty()) return std::nullopt;
    // Engine::split() cuts on this same " / ", and its classOf() reads "Free" as no class.
    const QString free = QStringLiteral("Free");
    return (first.isEmpty() ? free : first) + QStringLiteral(" / ") + (second.isEmpty() ? free : second);
}

QStringList ClassSlot::names() const {
    QStringList out;
    for (const QString *n : {&name, minis ? &secondMini : nullptr}) {
        if (!n) continue;
        const QString t = Text::trimBlanks(*n);
        if (!t.isEmpty()) out.append(t);
    }
    return out;
}

QJsonValue toJson(const ClassSlot &slot) {
    // secondMini is written even with minis off, so a name kept there survives saving.
    return QJsonObject{{"name", slot.name}, {"minis", slot.minis}, {"secondMini", slot.secondMini}};
}

template <> ClassSlot fromJson<ClassSlot>(const QJsonValue &v, const QString &path) {
    const Json::Obj o(v, path);
    return ClassSlot{
        .name = o.string("name"), .minis = o.boolean("minis"), .secondMini = o.string("secondMini")};
}

} // namespace CalendarKit
