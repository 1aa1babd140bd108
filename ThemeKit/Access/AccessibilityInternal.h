#pragma once
// What the pieces of the screen reader's model (Accessibility*.cpp) share among themselves.
#include "ThemeKit/Access/Accessibility.h"

#include <optional>

class QAccessibleInterface;
class QObject;
class QString;

namespace ThemeKit::Accessibility::detail {

// What the calls of Accessibility.h leave on a widget, for its interface to read.
inline constexpr const char *kindProperty = "hvnAccessibleKind";
inline constexpr const char *groupProperty = "hvnAccessibleGroup";
inline constexpr const char *announcerProperty = "hvnAnnouncer";
inline constexpr const char *readingProperty = "hvnAccessibleReading";
inline constexpr const char *readingDescriptionProperty = "hvnAccessibleReadingDescription";
inline constexpr const char *panelProperty = "hvnAccessiblePanel";
inline constexpr const char *besideProperty = "hvnAccessibleBesideButton";

std::optional<Kind> kindOf(const QObject *button);

// Our interfaces: the widgets marked so, and the Qt classes we read otherwise.
QAccessibleInterface *factory(const QString &className, QObject *object);

namespace password {
// The one handler of the app's events: a password field's letters and a reading's parts stay off
// the bus.
void install();
} // namespace password

} // namespace ThemeKit::Accessibility::detail
