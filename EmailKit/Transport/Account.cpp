/*
 * Turns an account into its keychain name, its mailbox check and its JSON object, and back again;
 * fromJson requires the same keys that toJson writes, so a key must change in both at once.
 */
#include "EmailKit/Transport/Account.h"

#include "EmailKit/Transport/PersonalEmail.h"
#include "Platform/Json.h"

#include <QJsonObject>

namespace EmailKit {

QString Account::keychainKey() const {
    return QStringLiteral("account-") + Platform::Json::uuidText(id);
}

std::optional<QString> Account::notPersonal() const {
    return PersonalEmail::problem(email, provider);
}

Account Account::fromJson(const QJsonValue &v, const QString &path) {
    const Platform::Json::Obj o(v, path);
    // The random id an Account starts with is replaced by the stored one, so keychainKey gives the
    // same name after a reload.
    Account a;
    a.id = o.uuid(QStringLiteral("id"));
    a.provider =
        providerFromJson(o.required(QStringLiteral("provider")), o.pathOf(QStringLiteral("provider")));
    a.email = o.string(QStringLiteral("email"));
    a.name = o.string(QStringLiteral("name"));
    return a;
}

QJsonValue toJson(const Account &account) {
    QJsonObject o;
    o.insert(QStringLiteral("id"), Platform::Json::uuidText(account.id));
    o.insert(QStringLiteral("provider"), toJson(account.provider));
    o.insert(QStringLiteral("email"), account.email);
    o.insert(QStringLiteral("name"), account.name);
    return o;
}

} // namespace EmailKit
