#include "EmailKit/Transport/Provider.h"

#include "Platform/Json.h"

namespace EmailKit {

QList<Provider> allProviders() {
    return {Provider::gmail, Provider::icloud, Provider::yahoo, Provider::outlook};
}

QString toString(Provider provider) {
    switch (provider) {
    case Provider::gmail:
        return QStringLiteral("gmail");
    case Provider::icloud:
        return QStringLiteral("icloud");
    case Provider::yahoo:
        return QStringLiteral("yahoo");
    case Provider::outlook:
        return QStringLiteral("outlook");
    }
    return QString();
}

std::optional<Provider> providerFromString(QStringView text) {
    for (Provider p : allProviders())
        if (text == toString(p)) return p;
    return std::nullopt;
}

QString label(Provider provider) {
    switch (provider) {
    case Provider::gmail:
        return QStringLiteral("Gmail");
    case Provider::icloud:
        return QStringLiteral("iCloud Mail");
    case Provider::yahoo:
        return QStringLiteral("Yahoo");
    case Provider::outlook:
        return QStringLiteral("Outlook");
    }
    return QString();
}

QString imapHost(Provider provider) {
    switch (provider) {
    case Provider::gmail:
        return QStringLiteral("imap.gmail.com");
    case Provider::icloud:
        return QStringLiteral("imap.mail.me.com");
    case Provider::yahoo:
        return QStringLiteral("imap.mail.yahoo.com");
    case Provider::outlook:
        return QStringLiteral("outlook.office365.com");
    }
    return QString();
}

MailServer smtp(Provider provider) {
    switch (provider) {
    case Provider::gmail:
        return {QStringLiteral("smtp.gmail.com"), 465, true};
    case Provider::icloud:
        return {QStringLiteral("smtp.mail.me.com"), 587, false};
    case Provider::yahoo:
        return {QStringLiteral("smtp.mail.yahoo.com"), 465, true};
    case Provider::outlook:
        return {QStringLiteral("smtp.office365.com"), 587, false};
    }
    return {};
}

bool usesOAuth(Provider provider) {
    return provider == Provider::outlook;
}

bool needsSentCopy(Provider provider) {
    return provider == Provider::icloud;
}

QUrl helpURL(Provider) {
    return QUrl(QStringLiteral(HVN_SITE_BASE "/inkwren#how-to-use"));
}

std::optional<QUrl> appPasswordURL(Provider provider) {
    switch (provider) {
    case Provider::gmail:
        return QUrl(QStringLiteral("https://myaccount.google.com/apppasswords"));
    case Provider::icloud:
        return QUrl(QStringLiteral("https://account.apple.com/account/manage"));
    case Provider::yahoo:
        return QUrl(QStringLiteral("https://login.yahoo.com/account/security"));
    case Provider::outlook:
        return std::nullopt;
    }
    return std::nullopt;
}

QJsonValue toJson(Provider provider) {
    return toString(provider);
}

Provider providerFromJson(const QJsonValue &v, const QString &path) {
    return Platform::Json::toEnum<Provider>(v, path, [](const QString &t) { return providerFromString(t); });
}

} // namespace EmailKit
