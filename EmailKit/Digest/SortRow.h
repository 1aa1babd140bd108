#pragma once
#include <QDateTime>
#include <QString>
#include <QUuid>

namespace EmailKit {

// One message of the sort-and-clean list. Not stored; the window changes selected.
struct SortRow {
    QUuid accountID; // the account whose inbox holds the message
    quint32 uid = 0; // its IMAP UID in that inbox
    QString from;    // the sender's display name
    QString subject;
    QString group;         // one of the group texts below
    bool selected = false; // ticked for moving; bulk mail starts ticked
    QDateTime date;        // its Date header: tells apart two mails of one subject and sender

    static inline const QString school = QStringLiteral("School");
    static inline const QString promos = QStringLiteral("Promos & newsletters");
    static inline const QString people = QStringLiteral("People");

    // Upper-case account UUID, "-", and the UID, like MailMessage::id.
    QString id() const;

    bool operator==(const SortRow &) const = default;

    // The group of a message by its sender's address and whether it is bulk mail.
    static QString groupOf(const QString &fromAddress, bool isBulk);
};

} // namespace EmailKit
