#pragma once
#include <QDateTime>
#include <QString>
#include <optional>

namespace EmailKit::OutlookAuth {

// One Outlook account's OAuth token set as the keychain keeps it: compact JSON with the keys
// "access", "refresh" and "expires" (seconds since 2001-01-01 UTC).
struct Tokens {
    QString access;
    QString refresh; // may be empty
    QDateTime expires;

    bool operator==(const Tokens &) const = default;

    QString toJsonText() const;
    // nullopt unless the text is a JSON object with all three keys of the right types.
    static std::optional<Tokens> fromJsonText(const QString &text);
};

} // namespace EmailKit::OutlookAuth
