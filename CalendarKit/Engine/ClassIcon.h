#pragma once
#include <QString>

namespace CalendarKit::ClassIcon {

// The symbol name for a class, picked from the words of its name; "graduationcap" when
// nothing matches. Never empty.
QString symbol(const QString &className);

} // namespace CalendarKit::ClassIcon
