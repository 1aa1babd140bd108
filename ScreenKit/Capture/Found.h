#pragma once
#include <QDateTime>
#include <QString>
#include <QUrl>
#include <QUuid>
#include <optional>

namespace ScreenKit {

// A link, address, phone number or date read off the screen, offered as a one-tap action.
struct Found {
    enum class Kind { Link, Email, Phone, Date };

    Found(Kind kind, QString text, std::optional<QUrl> url, std::optional<QDateTime> date, QString line);

    QUuid id; // new for every item made, so only copies of one item are equal
    Kind kind;
    QString text; // a link's host, an address, a phone number, or the date's words
    std::optional<QUrl> url;
    std::optional<QDateTime> date;
    QString line; // the whole read line the item stands in

    // The symbol the panel shows.
    QString icon() const;
    bool operator==(const Found &) const = default;
};

} // namespace ScreenKit
