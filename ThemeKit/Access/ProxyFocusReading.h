#pragma once
// A plain widget that hands the keyboard on to another (a scroll area's viewport hands it to its
// area, a tab widget to its tab bar) reads as focused only when it holds the keyboard itself. Qt reads it as
// focused whenever the one it hands on to is, so a listener finds two focused objects at one place, one of
// them an unnamed filler.
//
// Installed by Accessibility::install().
class QAccessibleInterface;
class QObject;
class QString;

namespace ThemeKit::ProxyFocusReading {

QAccessibleInterface *factory(const QString &className, QObject *object);

} // namespace ThemeKit::ProxyFocusReading
