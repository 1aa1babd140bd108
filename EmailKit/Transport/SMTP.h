#pragma once
#include "EmailKit/Transport/Account.h"
#include "EmailKit/Transport/Secret.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace EmailKit {
class LineConn;
}

// Sending one message through the account provider's submission server, in one blocking dialogue
// on a LineConn: implicit TLS or STARTTLS, AUTH PLAIN (XOAUTH2 with a token), envelope, DATA.
// Runs inside a Platform::background closure. Every failure is a MailError, thrown after the
// connection is closed.
namespace EmailKit::SMTP {

// A refused login (5xx to AUTH) is MailError::auth with the provider's label. An address holding
// CR, LF or NUL, and a blank one, are refused before anything is sent.
void send(const Account &account, const Secret &secret, const QStringList &to, const QByteArray &message);

// The same over a connection already made (a replay of a server's bytes); tls: whether it is TLS
// from the first byte, else STARTTLS is asked for.
void send(LineConn &conn, bool tls, const Account &account, const Secret &secret, const QStringList &to,
          const QByteArray &message);

// The sentence of a reply refused for want of an address to answer.
QString noAddressText();

// The dialogue up to the login only.
void checkLogin(const Account &account, const Secret &secret);

} // namespace EmailKit::SMTP
