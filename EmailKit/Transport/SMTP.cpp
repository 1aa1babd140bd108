/*
 * Carries out one SMTP submission as a strict exchange of command and reply. The first send checks
 * the addresses, looks up the provider's server and opens the connection; the second runs the
 * dialogue on it, from greeting, EHLO and optional STARTTLS through the login to envelope and
 * message. Each step after the greeting goes through expect, which throws on an unwanted reply
 * code, so a later step runs only when the earlier ones were accepted. An empty recipient list
 * turns the same dialogue into a login test.
 */
#include "EmailKit/Transport/SMTP.h"

#include "EmailKit/Transport/LineConn.h"
#include "EmailKit/Transport/MailError.h"
#include "EmailKit/Transport/MailRoutes.h"

#include <initializer_list>
#include <optional>

namespace EmailKit::SMTP {

namespace {

struct Reply {
    int code = 0;
    QString text; // every line, each followed by LF
};

// Lines until one whose fourth character is not a continuation mark; the code is the last line's.
Reply readReply(LineConn &conn) {
    // The code stays 0 when the last line doesn't begin with three digits, and as no caller
    // accepts 0, such a reply counts as a refusal.
    Reply r;
    QString line;
    do {
        // "250-SIZE" has a hyphen in fourth place and asks for another line, "250 OK" ends the
        // reply, and so does a line shorter than four characters such as "250".
        line = conn.readLine();
        r.text += line;
        r.text += QLatin1Char('\n');
    } while (line.size() >= 4 && line[3] != QLatin1Char(' '));
    // isDigit() also accepts digits of other scripts, hence the extra test for ASCII.
    if (line.size() >= 3 && line[0].isDigit() && line[1].isDigit() && line[2].isDigit() &&
        line[0].unicode() < 128 && line[1].unicode() < 128 && line[2].unicode() < 128)
        r.code = line.left(3).toInt();
    return r;
}

// Writes the command, when there is one, and reads exactly one reply, which keeps commands and
// replies in step. A 535 to AUTH becomes an auth error, while a 454 to AUTH or a 550 to RCPT
// becomes a server error with the server's own text.
void expect(LineConn &conn, const Account &account, std::initializer_list<int> codes,
            const std::optional<QString> &command) {
    if (command) conn.write(*command + QStringLiteral("\r\n"));
    const Reply r = readReply(conn);
    for (int code : codes)
        if (r.code == code) return;
    // 502 and 504 say the server doesn't offer that way of logging in at all: the password was
    // never looked at, so blaming it would send the user after the wrong fault.
    if (r.code >= 500 && r.code <= 599 && r.code != 502 && r.code != 504 && command &&
        command->startsWith(QLatin1String("AUTH")))
        throw MailError::auth(label(account.provider));
    throw MailError::server(r.text.trimmed());
}

// An address goes into a command line as it is; a line break in it would start a command of
// its own.
bool fitsOnALine(const QString &address) {
    for (QChar c : address)
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QChar(0)) return false;
    return true;
}

// A line holding a single dot ends the message in SMTP, so a dot that begins a line is doubled and
// the receiver removes it again.
QByteArray dotStuffed(const QByteArray &message) {
    QByteArray data = message;
    data.replace("\r\n.", "\r\n..");
    // The first line has no CRLF in front of it, so the replacement above misses its dot.
    if (data.startsWith('.')) data.prepend('.');
    // The end mark is added last, as its own dot must not be doubled.
    data += "\r\n.\r\n";
    return data;
}

// A failure is swallowed because by now the message has been taken or the login has passed; an
// error here would report finished work as failed.
void quit(LineConn &conn) {
    try {
        conn.write("QUIT\r\n");
    } catch (const MailError &) {
        // The server may hang up as soon as the message is taken.
    }
}

// An empty list passes, which checkLogin depends on; a blank entry in the list doesn't.
void refuseUnsendable(const Account &account, const QStringList &to) {
    if (!fitsOnALine(account.email))
        throw MailError::notSetUp(
            QStringLiteral("This account’s address has a line break in it, so nothing was sent."));
    for (const QString &recipient : to) {
        if (recipient.trimmed().isEmpty()) throw MailError::notSetUp(noAddressText());
        if (!fitsOnALine(recipient))
            throw MailError::notSetUp(
                QStringLiteral("The address to answer has a line break in it, so the reply wasn’t sent."));
    }
}

} // namespace

QString noAddressText() {
    return QStringLiteral("This email gives no address to answer, so the reply wasn’t sent.");
}

void send(const Account &account, const Secret &secret, const QStringList &to, const QByteArray &message) {
    // Checked before the connection is made, and again in the overload below for callers that
    // bring their own connection.
    refuseUnsendable(account, to);
    const MailServer server = MailRoutes::smtp(account.provider);
    LineConn conn(server.host, server.port, server.tls);
    send(conn, server.tls, account, secret, to, message);
}

void send(LineConn &conn, bool tls, const Account &account, const Secret &secret, const QStringList &to,
          const QByteArray &message) {
    refuseUnsendable(account, to);
    const QString hello = QStringLiteral("EHLO " HVN_MAIL_DOMAIN);

    const Reply greeting = readReply(conn);
    if (greeting.code != 220) throw MailError::server(greeting.text.trimmed());
    expect(conn, account, {250}, hello);
    if (!tls) {
        expect(conn, account, {220}, QStringLiteral("STARTTLS"));
        conn.startTLS();
        // The server forgets what was said before TLS, so EHLO is repeated. If STARTTLS is
        // refused, expect has already thrown and the credentials below are never written.
        expect(conn, account, {250}, hello);
    }

    QByteArray login;
    QString mechanism;
    if (secret.accessToken) {
        mechanism = QStringLiteral("AUTH XOAUTH2 ");
        // The fields are separated by the control character 1, and two of them end the string.
        login = (QStringLiteral("user=") + account.email + QChar(1) + QStringLiteral("auth=Bearer ") +
                 *secret.accessToken + QChar(1) + QChar(1))
                    .toUtf8();
    } else {
        mechanism = QStringLiteral("AUTH PLAIN ");
        // PLAIN is three fields parted by NUL: an empty identity to act as, the user and the
        // password. The NULs are built by count because a "\0" literal would be read as an empty
        // string.
        login = QByteArray(1, '\0') + account.email.toUtf8() + QByteArray(1, '\0') +
                secret.password.value_or(QString()).toUtf8();
    }
    expect(conn, account, {235}, mechanism + QString::fromLatin1(login.toBase64()));

    // No recipients means that only the login was to be tested.
    if (to.isEmpty()) {
        quit(conn);
        conn.close();
        return;
    }

    // The whole envelope has to be accepted before DATA: one refused recipient throws, and then
    // nobody gets the message. Code 251 counts as accepted, as the server will forward it.
    expect(conn, account, {250}, QStringLiteral("MAIL FROM:<") + account.email + QLatin1Char('>'));
    for (const QString &recipient : to)
        expect(conn, account, {250, 251}, QStringLiteral("RCPT TO:<") + recipient + QLatin1Char('>'));
    expect(conn, account, {354}, QStringLiteral("DATA"));
    conn.write(dotStuffed(message));
    // This reply answers the closing dot, and only its 250 means that the server has taken the
    // message.
    const Reply accepted = readReply(conn);
    if (accepted.code != 250) throw MailError::server(accepted.text.trimmed());
    quit(conn);
    conn.close();
}

void checkLogin(const Account &account, const Secret &secret) {
    // With no recipients, send stops after the login and never looks at the empty message.
    send(account, secret, {}, {});
}

} // namespace EmailKit::SMTP
