#pragma once
// A label that is one link and nothing else ("Help") reads as a link named by its text, pressed as
// the link is followed; Qt reads it as a plain label, which a listener doesn't take for something
// to open.
//
// Installed by Accessibility::install().
class QAccessibleInterface;
class QObject;
class QString;

namespace ThemeKit::LinkLabelReading {

QAccessibleInterface *factory(const QString &className, QObject *object);

} // namespace ThemeKit::LinkLabelReading
