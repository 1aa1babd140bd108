#pragma once
#include "EmailKit/Transport/Account.h"
#include "EmailKit/Transport/MailMessage.h"

#include <QByteArray>
#include <QString>

namespace EmailKit::MIME {

// The whole reply message as SMTP sends it: headers answering the received message, a fresh
// Message-ID on the client mail domain and the text as a Base64 UTF-8 body. Text that came in
// with the message can't add header lines: CR, LF and NUL never reach a header.
QByteArray reply(const Account &from, const MailMessage &to, const QString &body);

// ASCII text as it is; anything else one UTF-8 Base64 encoded word. Line breaks become blanks and
// NUL is dropped first, so the result is always a single header line.
QString encodeHeader(const QString &text);

// A display name before an address: one encoded word when it isn't ASCII, a quoted string when
// it holds an RFC 5322 special ("," ";" "<" ">" "\"" "(" ")" "@" ":" "[" "]" "\\") that would
// otherwise split it into mailboxes or end it early, else as it is. Always one header line.
QString displayName(const QString &name);

} // namespace EmailKit::MIME
