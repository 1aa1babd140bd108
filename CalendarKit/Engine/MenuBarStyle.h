#pragma once
#include <QList>
#include <QString>
#include <QStringView>
#include <optional>

namespace CalendarKit {

// How the countdown shows in the tray title.
enum class MenuBarStyle { classAndTime, timeOnly, iconOnly };

QString toString(MenuBarStyle style);
std::optional<MenuBarStyle> menuBarStyleFromString(QStringView text);
QString label(MenuBarStyle style);
QList<MenuBarStyle> allMenuBarStyles();

} // namespace CalendarKit
