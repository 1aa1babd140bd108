/*
 * Gives each tab its title and icon name, and finds a tab by its title. The lookup has no table of
 * its own but compares against toString for each entry of allCalTabs, so a new tab needs the enum,
 * both switches and the list.
 */
#include "CalendarKit/Store/CalTab.h"

namespace CalendarKit {

QString toString(CalTab tab) {
    switch (tab) {
    case CalTab::today:
        return QStringLiteral("Today");
    case CalTab::calendar:
        return QStringLiteral("Calendar");
    case CalTab::homework:
        return QStringLiteral("Homework");
    case CalTab::setup:
        return QStringLiteral("Setup");
    }
    // Reached only by a value that is none of the named tabs.
    return {};
}

std::optional<CalTab> calTabFromString(const QString &raw) {
    for (CalTab t : allCalTabs())
        if (toString(t) == raw) return t;
    return std::nullopt;
}

QString icon(CalTab tab) {
    switch (tab) {
    case CalTab::today:
        return QStringLiteral("clock");
    case CalTab::calendar:
        return QStringLiteral("calendar");
    case CalTab::homework:
        return QStringLiteral("checklist");
    case CalTab::setup:
        return QStringLiteral("slider.horizontal.3");
    }
    return {};
}

// A tab left out here could not be found by calTabFromString.
QList<CalTab> allCalTabs() {
    return {CalTab::today, CalTab::calendar, CalTab::homework, CalTab::setup};
}

} // namespace CalendarKit
