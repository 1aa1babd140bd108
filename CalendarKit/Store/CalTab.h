#pragma once
#include <QList>
#include <QString>
#include <optional>

namespace CalendarKit {

// The tabs of the school tool's page; the raw value is also the tab's title.
enum class CalTab { today, calendar, homework, setup };

QString toString(CalTab tab);
// Exact, case-sensitive raw values only.
std::optional<CalTab> calTabFromString(const QString &raw);
QString icon(CalTab tab);
QList<CalTab> allCalTabs();

} // namespace CalendarKit
