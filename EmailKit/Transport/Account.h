#pragma once
#include "EmailKit/Transport/Provider.h"

#include <QJsonValue>
#include <QString>
#include <QUuid>
#include <optional>

namespace EmailKit {

// One mail account of the user. Its secret never lives here but in the keychain.
struct Account {
    QUuid id = QUuid::createUuid();
    Provider provider = Provider::gmail;
    QString email;
    QString name;

    // The keychain account name of the app password: "account-" and the upper-case id.
    QString keychainKey() const;
    // The sentence refusing this address, nullopt for a personal mailbox.
    std::optional<QString> notPersonal() const;

    bool operator==(const Account &) const = default;

    // All four keys required. Throws Platform::DecodingError.
    static Account fromJson(const QJsonValue &v, const QString &path = QStringLiteral("$"));
};

QJsonValue toJson(const Account &account);

} // namespace EmailKit
