/*
 * Builds a plain-text reply as one byte string ready for an SMTP session. Addresses and
 * identifiers pass through lineSafe, while names and the subject pass through oneLine by way of
 * displayName and encodeHeader, so a header value can't start a new line. The header lines are
 * gathered in a list and joined with CRLF, then a blank line and the Base64 body follow. Nothing
 * is kept between calls, but the clock and a fresh UUID make two replies to the same message
 * differ.
 */
#include "EmailKit/Transport/ReplyComposer.h"

#include "Platform/Json.h"

#include <QDateTime>
#include <QStringList>
#include <QUuid>

namespace EmailKit::MIME {

namespace {

// An address or identifier from outside: whatever would break the header line is dropped.
QString lineSafe(const QString &text) {
    // No blank takes the place of a dropped character, since a blank would split an address in
    // two.
    QString out = text;
    out.removeIf([](QChar c) { return c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QChar(0); });
    return out;
}

// Line breaks become blanks and NUL goes, so outside text stays on its own header line.
QString oneLine(const QString &text) {
    QString line;
    line.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QChar(0)) continue;
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            // A CRLF pair counts as one break: "a\r\nb" becomes "a b", where two separate steps
            // would leave two blanks.
            if (c == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n')) ++i;
            line += QLatin1Char(' ');
            continue;
        }
        line += c;
    }
    return line;
}

bool isAscii(const QString &text) {
    for (QChar c : text)
        if (c.unicode() > 127) return false;
    return true;
}

// "Tue, 05 Nov 2026 14:03:09 +0100" in the computer's zone, with English names whatever the
// user's language.
QString dateHeader(const QDateTime &now) {
    static const char *const days[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
    static const char *const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const QDate d = now.date();
    const QTime t = now.time();
    const int offset = now.offsetFromUtc();
    // The sign is printed on its own, so hours and minutes come from the absolute offset: -12600
    // seconds are 210 minutes, written "-0330".
    const int minutes = std::abs(offset) / 60;
    return QStringLiteral("%1, %2 %3 %4 %5:%6:%7 %8%9%10")
        .arg(QLatin1String(days[d.dayOfWeek() - 1]))
        .arg(d.day(), 2, 10, QLatin1Char('0'))
        .arg(QLatin1String(months[d.month() - 1]))
        .arg(d.year(), 4, 10, QLatin1Char('0'))
        .arg(t.hour(), 2, 10, QLatin1Char('0'))
        .arg(t.minute(), 2, 10, QLatin1Char('0'))
        .arg(t.second(), 2, 10, QLatin1Char('0'))
        .arg(offset < 0 ? QLatin1Char('-') : QLatin1Char('+'))
        .arg(minutes / 60, 2, 10, QLatin1Char('0'))
        .arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

} // namespace

QString encodeHeader(const QString &text) {
    const QString line = oneLine(text);
    // Plain text goes out unencoded. Otherwise "é" is the UTF-8 bytes C3 A9 and becomes
    // "=?utf-8?B?w6k=?=".
    if (isAscii(line)) return line;
    return QStringLiteral("=?utf-8?B?") + QString::fromLatin1(line.toUtf8().toBase64()) +
           QStringLiteral("?=");
}

QString displayName(const QString &name) {
    const QString line = oneLine(name);
    // This test comes before the quoting because mail readers don't decode an encoded word inside
    // a quoted string.
    if (!isAscii(line)) return encodeHeader(line);
    // RFC 5322 specials: unquoted, "Rivera, Ana" would be two mailboxes and "<" would start an
    // address. The dot is left out, as "J. Smith" is read as one name everywhere.
    static const QString specials = QStringLiteral("()<>[]:;@\\,\"");
    bool special = false;
    for (QChar c : line)
        if (specials.contains(c)) special = true;
    if (!special) return line;
    QString quoted = line;
    // Backslashes are doubled before quotes are escaped. The other way round, the backslash just
    // added before a quote would be doubled and the quote would end the string early.
    quoted.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    quoted.replace(QLatin1Char('"'), QLatin1String("\\\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QByteArray reply(const Account &from, const MailMessage &to, const QString &body) {
    // Cleaned once here, as these three go into header lines directly and not through
    // encodeHeader.
    const QString email = lineSafe(from.email);
    const QString replyTo = lineSafe(to.replyTo);
    const QString messageID = lineSafe(to.messageID);

    QStringList lines;
    lines << QStringLiteral("From: ") + (from.name.isEmpty() ? email
                                                             : displayName(from.name) + QStringLiteral(" <") +
                                                                   email + QLatin1Char('>'));
    // A message whose sender name is just its address gets the bare address, not the same text
    // twice.
    lines << QStringLiteral("To: ") +
                 (to.fromName == to.replyTo
                      ? replyTo
                      : displayName(to.fromName) + QStringLiteral(" <") + replyTo + QLatin1Char('>'));
    // The colon is part of the test, so "RE: Lunch" stays as it is while "Report" becomes "Re:
    // Report".
    const QString subject = to.subject.toLower().startsWith(QLatin1String("re:"))
                                ? to.subject
                                : QStringLiteral("Re: ") + to.subject;
    lines << QStringLiteral("Subject: ") + encodeHeader(subject);
    lines << QStringLiteral("Date: ") + dateHeader(QDateTime::currentDateTime());
    // HVN_MAIL_DOMAIN has to be a string literal, because QStringLiteral takes nothing else.
    lines << QStringLiteral("Message-ID: <") + Platform::Json::uuidText(QUuid::createUuid()) +
                 QLatin1Char('@') + QStringLiteral(HVN_MAIL_DOMAIN) + QLatin1Char('>');
    lines << QStringLiteral("MIME-Version: 1.0");
    lines << QStringLiteral("Content-Type: text/plain; charset=utf-8");
    lines << QStringLiteral("Content-Transfer-Encoding: base64");
    // Without an ID there is nothing to thread on, so both headers are left out. The received ID
    // is written as stored, with no angle brackets added.
    if (!messageID.isEmpty()) {
        lines << QStringLiteral("In-Reply-To: ") + messageID;
        // The received message's own chain comes first and its ID last. When there was no chain,
        // trimmed() removes the blank in front of the ID.
        lines << QStringLiteral("References: ") +
                     (lineSafe(to.references) + QLatin1Char(' ') + messageID).trimmed();
    }

    QString text = body;
    // Everything is brought to LF first; otherwise a CRLF already in the text would become CR CR
    // LF in the next step.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    const QByteArray encoded = text.toUtf8().toBase64();
    QByteArray wrapped;
    // Room for the text, two bytes for each break and two spare: 200 characters reserve 200 + 4 +
    // 2, and two breaks are written.
    wrapped.reserve(encoded.size() + encoded.size() / 76 * 2 + 2);
    // Base64 lines in mail may hold at most 76 characters, so 200 characters go out as 76, 76 and
    // 48. An empty body skips the loop and leaves wrapped empty.
    for (qsizetype i = 0; i < encoded.size(); i += 76) {
        if (i > 0) wrapped += "\r\n";
        wrapped += QByteArrayView(encoded).sliced(i, std::min<qsizetype>(76, encoded.size() - i));
    }
    // The first CRLF ends the last header line and the second is the blank line that separates
    // headers from body.
    return lines.join(QStringLiteral("\r\n")).toUtf8() + "\r\n\r\n" + wrapped + "\r\n";
}

} // namespace EmailKit::MIME
