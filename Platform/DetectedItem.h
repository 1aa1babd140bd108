#pragma once
#include <QDateTime>
#include <QString>
#include <QUrl>
#include <optional>

namespace Platform {

// One thing the data detector found in a text.
struct DetectedItem {
    enum class Type { Date, Link, PhoneNumber };
    Type type = Type::Date;
    qsizetype start = 0; // in UTF-16 units of the text searched
    qsizetype length = 0;
    std::optional<QDateTime> date; // dates: the start
    double duration = 0;           // dates: seconds to the end of a range, 0 for a single moment
    std::optional<QUrl> url;       // links (a found address is a mailto link)
    std::optional<QString> phoneNumber;
    bool operator==(const DetectedItem &) const = default;
};

} // namespace Platform
