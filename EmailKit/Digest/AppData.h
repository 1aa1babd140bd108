#pragma once
#include "EmailKit/Digest/Digest.h"
#include "EmailKit/Digest/Settings.h"
#include "EmailKit/Transport/Account.h"

#include <QJsonValue>
#include <QList>
#include <optional>

namespace EmailKit {

// Everything the mail tool keeps on disk, as one file. Reading is all or nothing.
struct AppData {
    QList<Account> accounts; // in the order added
    Settings settings;
    std::optional<Digest> digest; // the latest digest

    bool operator==(const AppData &) const = default;

    // "accounts" and "settings" required; "digest" missing or null is absent. Throws
    // Platform::DecodingError.
    static AppData fromJson(const QJsonValue &v, const QString &path = QStringLiteral("$"));
};

// An absent digest leaves its key out.
QJsonValue toJson(const AppData &data);

} // namespace EmailKit
