#pragma once
#include "CalendarKit/Engine/Coding.h"

#include <QList>
#include <QString>
#include <optional>

namespace CalendarKit {

// `short` is a C++ keyword, so the short day's case is shortDay; its stored text stays "short".
enum class DayKind { school, shortDay, special, off };

QString toString(DayKind kind);
// nullopt for any text but the four raw values, exactly.
std::optional<DayKind> dayKindFromString(const QString &text);
// "School day", "Short day", "Special day (no classes)", "No school"
QString label(DayKind kind);
const QList<DayKind> &allDayKinds();

QJsonValue toJson(DayKind kind);
template <> DayKind fromJson<DayKind>(const QJsonValue &v, const QString &path);

} // namespace CalendarKit
