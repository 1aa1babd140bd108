#pragma once
// The mail tool's console self-test. It prints and does not judge, so a person reading the output
// on another machine can tell a server's quirk from a fault of ours.
//
// The live servers, the test account and its wrong password are settings (keys below) with
// defaults: Gmail's IMAP server and iCloud Mail's SMTP server, and an account in our own mail
// domain, so the refused login never reaches a person's account.
#include "EmailKit/Transport/MailServer.h"

#include <QString>

class QTextStream;

namespace EmailKit::SelfTest {

inline const QString imapHostKey = QStringLiteral("iwSelfTestImapHost");
inline const QString imapPortKey = QStringLiteral("iwSelfTestImapPort"); // default 993
inline const QString smtpHostKey = QStringLiteral("iwSelfTestSmtpHost");
inline const QString smtpPortKey = QStringLiteral("iwSelfTestSmtpPort"); // default 587
inline const QString accountKey = QStringLiteral("iwSelfTestAccount");
inline const QString passwordKey = QStringLiteral("iwSelfTestPassword");

// What the live steps use: each setting above, or its default when it is missing or blank.
struct Live {
    MailServer imap; // TLS from the start
    MailServer smtp; // plain, then STARTTLS
    QString account;
    QString password;
};
Live live();

// The built-in samples.
QByteArray sampleMessage();
QString sampleHtml();

// Everything, in order, each line printed at once. Blocks the calling thread while the servers
// talk (the dialogues run on a worker thread, each wait bounded by the connection's time-out).
void run(QTextStream &out);
// The same on standard output.
void run();

} // namespace EmailKit::SelfTest
