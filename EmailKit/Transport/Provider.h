#pragma once
#include "EmailKit/Transport/MailServer.h"

#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringView>
#include <QUrl>
#include <optional>

namespace EmailKit {

// The mail services the tool can connect to; stored as its raw text (the id).
enum class Provider { gmail, icloud, yahoo, outlook };

// The picker's order.
QList<Provider> allProviders();
// The raw value, which is also the id.
QString toString(Provider provider);
// nullopt for anything but the exact raw texts.
std::optional<Provider> providerFromString(QStringView text);

QString label(Provider provider);
// The service's public IMAP host; connections go to port 993 with TLS from the first byte.
QString imapHost(Provider provider);
// The service's public SMTP host, port and security mode.
MailServer smtp(Provider provider);
// Signs in with Microsoft and uses OAuth access tokens instead of an app password.
bool usesOAuth(Provider provider);
// The service doesn't file sent mail itself, so a reply is also appended to Sent.
bool needsSentCopy(Provider provider);
QUrl helpURL(Provider provider);
// Where the user makes an app password; nullopt for Outlook.
std::optional<QUrl> appPasswordURL(Provider provider);

QJsonValue toJson(Provider provider);
// Throws Platform::DecodingError on anything but a raw text.
Provider providerFromJson(const QJsonValue &v, const QString &path);

} // namespace EmailKit
