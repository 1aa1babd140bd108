#pragma once
#include <QDateTime>
#include <QJsonValue>
#include <QString>
#include <QUuid>

namespace EmailKit {

// One received message as the digest sees it.
struct MailMessage {
    QUuid accountID;    // the account whose inbox it came from
    quint32 uid = 0;    // its IMAP UID in that inbox
    QString messageID;  // Message-ID with its angle brackets; empty when missing
    QString references; // References header; empty when missing
    QString fromName;   // display name, or the address when the From header had none
    QString fromAddress;
    QString replyTo; // Reply-To address, else the sender's
    QString subject;
    QDateTime date;
    QString body;        // short cleaned plain text
    bool isBulk = false; // newsletters, mailing lists, automatic senders

    // Upper-case account UUID, "-", and the UID: unique across accounts, stable across runs.
    QString id() const;

    bool operator==(const MailMessage &) const = default;

    // Every key required; dates are ISO-8601 text. Throws Platform::DecodingError.
    static MailMessage fromJson(const QJsonValue &v, const QString &path = QStringLiteral("$"));
};

QJsonValue toJson(const MailMessage &message);

} // namespace EmailKit
