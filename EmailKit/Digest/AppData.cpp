/*
 * Converts the whole saved record between AppData and one JSON object, handing each part to that
 * part's own converter.
 */
#include "EmailKit/Digest/AppData.h"

#include "Platform/Json.h"

#include <QJsonArray>
#include <QJsonObject>

namespace EmailKit {

AppData AppData::fromJson(const QJsonValue &v, const QString &path) {
    const Platform::Json::Obj o(v, path);
    // Filled as a local, so an exception from any part leaves the caller with no half-read record.
    AppData data;
    const QJsonArray accounts = o.array(QStringLiteral("accounts"));
    for (qsizetype i = 0; i < accounts.size(); ++i)
        data.accounts << Account::fromJson(accounts.at(i), o.pathOf(QStringLiteral("accounts[%1]").arg(i)));
    data.settings =
        Settings::fromJson(o.required(QStringLiteral("settings")), o.pathOf(QStringLiteral("settings")));
    // Only an absent digest is passed over; one that is present but malformed throws and so fails
    // the accounts and settings with it.
    if (o.has(QStringLiteral("digest")))
        data.digest =
            Digest::fromJson(o.raw().value(QStringLiteral("digest")), o.pathOf(QStringLiteral("digest")));
    return data;
}

QJsonValue toJson(const AppData &data) {
    QJsonArray accounts;
    for (const Account &a : data.accounts)
        accounts.append(toJson(a));
    QJsonObject o{{QStringLiteral("accounts"), accounts},
                  {QStringLiteral("settings"), toJson(data.settings)}};
    if (data.digest) o.insert(QStringLiteral("digest"), toJson(*data.digest));
    return o;
}

} // namespace EmailKit
