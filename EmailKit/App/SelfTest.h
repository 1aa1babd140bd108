#pragma once
// The mail tool's console self-test. It prints and does not judge, so a person reading the output
// on another machine can tell a server's quirk from a fault of ours.
//
// No server or account is built in: a run sends nothing until the settings below name one, so it
// can never try a login on somebody's real account by accident.
#include <QString>

class QTextStream;

namespace EmailKit::SelfTest {

inline const QString imapHostKey = QStringLiteral("iwSelfTestImapHost");
inline const QString imapPortKey = QStringLiteral("iwSelfTestImapPort"); // default 993
inline const QString smtpHostKey = QStringLiteral("iwSelfTestSmtpHost");
inline const QString smtpPortKey = QStringLiteral("iwSelfTestSmtpPort"); // default 587
inline const QString accountKey = QStringLiteral("iwSelfTestAccount");
inline const QString passwordKey = QStringLiteral("iwSelfTestPassword");

// The built-in samples.
QByteArray sampleMessage();
QString sampleHtml();

// Everything, in order, each line printed at once. Blocks the calling thread while the servers
// talk (the dialogues run on a worker thread, each wait bounded by the connection's time-out).
void run(QTextStream &out);
// The same on standard output.
void run();

} // namespace EmailKit::SelfTest
