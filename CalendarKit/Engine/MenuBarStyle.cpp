/*
 * Maps each tray title style to its stored text and its label, and back from the stored text. A
 * new style needs a case in both switches and an entry in allMenuBarStyles(), which the parser
 * walks.
 */
#include "CalendarKit/Engine/MenuBarStyle.h"

namespace CalendarKit {

QString toString(MenuBarStyle style) {
    switch (style) {
    case MenuBarStyle::classAndTime:
        return QStringLiteral("classAndTime");
    case MenuBarStyle::timeOnly:
        return QStringLiteral("timeOnly");
    case MenuBarStyle::iconOnly:
        return QStringLiteral("iconOnly");
    }
    return {};
}

// The match is exact and case-sensitive: "timeOnly" is found, "TimeOnly" gives nullopt.
std::optional<MenuBarStyle> menuBarStyleFromString(QStringView text) {
    for (MenuBarStyle s : allMenuBarStyles())
        if (text == toString(s)) return s;
    return std::nullopt;
}

// Wording for the user only; it can change without affecting what menuBarStyleFromString accepts.
QString label(MenuBarStyle style) {
    switch (style) {
    case MenuBarStyle::classAndTime:
        return QStringLiteral("Class and time left");
    case MenuBarStyle::timeOnly:
        return QStringLiteral("Time left only");
    case MenuBarStyle::iconOnly:
        return QStringLiteral("Just the icon");
    }
    return {};
}

QList<MenuBarStyle> allMenuBarStyles() {
    return {MenuBarStyle::classAndTime, MenuBarStyle::timeOnly, MenuBarStyle::iconOnly};
}

} // namespace CalendarKit
