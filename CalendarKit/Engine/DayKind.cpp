/*
 * Maps each kind of day to its stored text and its label, and stored text back to a kind. The
 * stored texts are spelled in toString() alone; dayKindFromString() compares against it, and
 * fromJson() reads through that.
 */
#include "CalendarKit/Engine/DayKind.h"

namespace CalendarKit {

QString toString(DayKind kind) {
    switch (kind) {
    case DayKind::school:
        return QStringLiteral("school");
    case DayKind::shortDay:
        return QStringLiteral("short");
    case DayKind::special:
        return QStringLiteral("special");
    case DayKind::off:
        return QStringLiteral("off");
    }
    // Undefined behaviour if reached, so a new kind needs its case above.
    Q_UNREACHABLE();
}

std::optional<DayKind> dayKindFromString(const QString &text) {
    for (DayKind k : allDayKinds())
        if (toString(k) == text) return k;
    return std::nullopt;
}

QString label(DayKind kind) {
    switch (kind) {
    case DayKind::school:
        return QStringLiteral("School day");
    case DayKind::shortDay:
        return QStringLiteral("Short day");
    case DayKind::special:
        return QStringLiteral("Special day (no classes)");
    case DayKind::off:
        return QStringLiteral("No school");
    }
    Q_UNREACHABLE();
}

const QList<DayKind> &allDayKinds() {
    // A kind left out here could be written but not read back, since dayKindFromString() searches
    // this list.
    static const QList<DayKind> all{DayKind::school, DayKind::shortDay, DayKind::special, DayKind::off};
    return all;
}

QJsonValue toJson(DayKind kind) {
    return toString(kind);
}

template <> DayKind fromJson<DayKind>(const QJsonValue &v, const QString &path) {
    return Platform::Json::toEnum<DayKind>(v, path, dayKindFromString);
}

} // namespace CalendarKit
