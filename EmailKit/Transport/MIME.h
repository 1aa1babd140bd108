#pragma once
#include "EmailKit/Transport/MIMEPart.h"
#include "EmailKit/Transport/MailBody.h"
#include "EmailKit/Transport/MailMessage.h"
#include "EmailKit/Transport/ReplyComposer.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QUuid>
#include <optional>
#include <utility>

// Reading raw Internet messages into mail records. Pure functions that never throw: malformed
// input gives the best record that can be made of it.
namespace EmailKit::MIME {

// Only this much of a raw message is read; the digest fetch is far below it.
inline constexpr qsizetype maxMessageBytes = 2 * 1024 * 1024;
// A decoded text part is cut to this many characters before it is made plain.
inline constexpr qsizetype maxTextChars = 512 * 1024;
// Multipart nesting deeper than this, and parts beyond the count, are not looked into.
inline constexpr int maxDepth = 16;
inline constexpr int maxParts = 256;

// The record of one fetched message.
MailMessage message(const QByteArray &raw, const QUuid &accountID, quint32 uid);

Part split(const QByteArray &bytes);
// The first text/plain and the first text/html of the part, depth first, attachments skipped.
std::pair<std::optional<QString>, std::optional<QString>> texts(const Part &part);
// An RFC 5322 date (a trailing comment dropped); nullopt when unreadable.
std::optional<QDateTime> date(const std::optional<QString> &text);
// RFC 2047 encoded words (Q and B, any charset the converters know) decoded.
QString decodeWords(const QString &text);
// (display name, address); the name is the address when the text carries none. An address that
// holds an RFC 2047 encoded word is empty: such a word is never an address.
std::pair<QString, QString> address(const QString &text);
// A parameter of a structured header value; name in lower case.
std::optional<QString> param(const QString &value, const QString &name);
// The raw parts of a multipart body, preamble and epilogue dropped.
QList<QByteArray> splitMultipart(const QByteArray &body, const QString &boundary);
// Base64 and quoted-printable undone; any other encoding gives the bytes unchanged.
QByteArray decodeTransfer(const QByteArray &bytes, const QString &encoding);
// The bytes in the named charset; UTF-8 with U+FFFD repairs when the name is unknown or the
// bytes don't fit it.
QString decodeCharset(const QByteArray &bytes, const QString &charset);
QByteArray quotedPrintable(const QByteArray &bytes, bool underscoreIsSpace);

} // namespace EmailKit::MIME
