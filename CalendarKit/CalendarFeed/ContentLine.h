#pragma once
// One unfolded iCalendar content line, cut into its parts.
#include <QHash>
#include <QString>

namespace CalendarKit {

struct ContentLine {
    QString name;                       // upper-cased
    QHash<QString, QString> parameters; // keys upper-cased, values without their outer quotes
    QString value;                      // everything after the first unquoted colon

    bool operator==(const ContentLine &) const = default;
};

} // namespace CalendarKit
