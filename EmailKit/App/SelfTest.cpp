/*
 * Prints what the mail code makes of built-in samples, then what live servers answer. The offline
 * part comes first: one sample message is parsed, and the parsed result feeds the reply whose
 * headers are printed. A worker thread then probes IMAP, SMTP and a login meant to be refused, one
 * after another, while the caller waits. Each probe prints its own standard exceptions as a line,
 * so a server that fails doesn't keep the next from being tried.
 */
#include "EmailKit/App/SelfTest.h"

#include "EmailKit/Transport/Account.h"
#include "EmailKit/Transport/LineConn.h"
#include "EmailKit/Transport/MIME.h"
#include "EmailKit/Transport/MailBody.h"
#include "EmailKit/Transport/MailError.h"
#include "EmailKit/Transport/Provider.h"
#include "EmailKit/Transport/ReplyComposer.h"
#include "EmailKit/Transport/SMTP.h"
#include "EmailKit/Transport/Secret.h"
#include "Platform/Defaults.h"

#include <QStringConverter>
#include <QTextStream>
#include <QUuid>
#include <thread>

namespace EmailKit::SelfTest {

namespace {

QString flat(QString text) {
    return text.replace(QLatin1Char('\n'), QStringLiteral(" / "));
}

void line(QTextStream &out, const QStringList &items) {
    out << items.join(QLatin1Char(' ')) << '\n';
    // If a probe stalls, the lines before it are already out.
    out.flush();
}

QString boolText(bool b) {
    return b ? QStringLiteral("true") : QStringLiteral("false");
}

QString setting(const QString &key, const QString &fallback) {
    const QString value = Platform::Defaults::value(key).toString().trimmed();
    return value.isEmpty() ? fallback : value;
}

int port(const QString &key, int fallback) {
    bool ok = false;
    const int p = Platform::Defaults::value(key).toInt(&ok);
    // Accepts 1 to 65535; 0, 70000 and text that is no number give the fallback.
    return ok && p > 0 && p < 65536 ? p : fallback;
}

QString errorText(const std::exception &e) {
    if (const auto *mail = dynamic_cast<const MailError *>(&e)) return mail->description();
    return QString::fromUtf8(e.what());
}

void imapProbe(QTextStream &out, const MailServer &server) {
    try {
        // The last argument asks for TLS from the start; smtpProbe passes false and upgrades
        // later.
        LineConn conn(server.host, server.port, true);
        line(out, {QStringLiteral("imap greeting:"), conn.readLine().left(40)});
        conn.write("A1 CAPABILITY\r\n");
        // Takes just the first line after the command and doesn't wait for the tagged A1 line that
        // completes it.
        line(out, {QStringLiteral("imap capability:"), conn.readLine().left(60)});
        conn.close();
    } catch (const std::exception &e) {
        line(out, {QStringLiteral("imap error:"), errorText(e)});
    }
}

void smtpProbe(QTextStream &out, const MailServer &server) {
    try {
        LineConn conn(server.host, server.port, false);
        line(out, {QStringLiteral("smtp greeting:"), conn.readLine().left(40)});
        const QByteArray ehlo = "EHLO " HVN_MAIL_DOMAIN "\r\n";
        conn.write(ehlo);
        // Reads the EHLO reply to its end, or a leftover line would be taken for the answer to
        // STARTTLS. A hyphen in fourth place means more follows: "250-SIZE" goes on, "250 HELP"
        // stops, and so does a line under four characters.
        for (;;) {
            const QString reply = conn.readLine();
            if (reply.size() < 4 || reply.at(3) != QLatin1Char('-')) break;
        }
        conn.write("STARTTLS\r\n");
        line(out, {QStringLiteral("starttls:"), conn.readLine().left(40)});
        conn.startTLS();
        // SMTP forgets the first EHLO once TLS starts, so it is sent again; only the first line of
        // the new reply is read.
        conn.write(ehlo);
        line(out, {QStringLiteral("after TLS:"), conn.readLine().left(40)});
        conn.write("QUIT\r\n");
        conn.close();
    } catch (const std::exception &e) {
        line(out, {QStringLiteral("smtp error:"), errorText(e)});
    }
}

void loginProbe(QTextStream &out, const QString &address, const QString &password) {
    const Account probe{QUuid::createUuid(), Provider::gmail, address, QString()};
    try {
        // A refusal arrives as an exception, so the catch below is the expected path and a plain
        // return the surprise. The host and port settings aren't handed to this check; the account
        // just names Gmail as its provider.
        SMTP::checkLogin(probe, Secret{password, std::nullopt});
        line(out, {QStringLiteral("login check: unexpectedly OK")});
    } catch (const std::exception &e) {
        line(out, {QStringLiteral("login check with a wrong password →"), errorText(e)});
    }
}

} // namespace

Live live() {
    const QString imapDefault = imapHost(Provider::gmail);
    const QString smtpDefault = smtp(Provider::icloud).host;
    // Ours: no person's account ever sees the refused login.
    const QString accountDefault = QStringLiteral("selftest@" HVN_MAIL_DOMAIN);
    const QString passwordDefault = QStringLiteral("wrongapppassword");
    return {{setting(imapHostKey, imapDefault), port(imapPortKey, 993), true},
            {setting(smtpHostKey, smtpDefault), port(smtpPortKey, 587), false},
            setting(accountKey, accountDefault),
            setting(passwordKey, passwordDefault)};
}

// Exercises encoded headers in both the B and Q forms, plain text beside HTML, quoted-printable
// and a quoted earlier message. The "=" ending the "Thurs" line is a soft break, so decoding joins
// it to "day" as "Thursday".
QByteArray sampleMessage() {
    return "From: =?UTF-8?B?Sm9zw6kgUml2ZXJh?= <jose.rivera@example.org>\r\n"
           "Subject: =?UTF-8?Q?Lab_report_=E2=80=94_due_Friday?=\r\n"
           "Date: Tue, 17 Nov 2026 10:18:00 -0500\r\n"
           "Message-ID: <lab-42@example.org>\r\n"
           "Content-Type: multipart/alternative; boundary=\"XYZ\"\r\n"
           "\r\n"
           "--XYZ\r\n"
           "Content-Type: text/plain; charset=utf-8\r\n"
           "Content-Transfer-Encoding: quoted-printable\r\n"
           "\r\n"
           "Can you send me your half of the lab report before our meeting on Thurs=\r\n"
           "day afternoon?\r\n"
           "I already finished the graphs =E2=9C=93\r\n"
           "\r\n"
           "On Mon, Nov 16, 2026, Ana wrote:\r\n"
           "> Sounds good to me.\r\n"
           "--XYZ\r\n"
           "Content-Type: text/html; charset=utf-8\r\n"
           "\r\n"
           "<p>Can you send me your half of the lab report?</p>\r\n"
           "--XYZ--\r\n";
}

QString sampleHtml() {
    return QStringLiteral("<style>p{}</style><p>Field&nbsp;trip &amp; picnic</p><br>Thanks &#8212;");
}

void run(QTextStream &out) {
    const MailMessage message = MIME::message(sampleMessage(), QUuid::createUuid(), 1);
    line(out, {QStringLiteral("from:"), message.fromName, QStringLiteral("|"), message.fromAddress});
    line(out, {QStringLiteral("subject:"), message.subject});
    line(out, {QStringLiteral("body:"), flat(message.body)});
    const auto date = MIME::date(QStringLiteral("Tue, 17 Nov 2026 10:18:00 -0500"));
    line(out, {QStringLiteral("date ok:"), boolText(date.has_value()), QStringLiteral("| bulk:"),
               boolText(message.isBulk)});
    line(out, {QStringLiteral("html→text:"), flat(MIME::htmlToText(sampleHtml()))});

    const Account from{QUuid::createUuid(), Provider::gmail, QStringLiteral("student.demo@gmail.com"),
                       QStringLiteral("Ana")};
    const QByteArray bytes = MIME::reply(from, message, QStringLiteral("Hi!\nThanks."));
    QString text = QString::fromUtf8(bytes);
    // The first blank line ends the headers, so the body is cut off there; without one the text
    // stays whole.
    const qsizetype end = text.indexOf(QStringLiteral("\r\n\r\n"));
    if (end >= 0) text.truncate(end);
    line(out,
         {QStringLiteral("reply headers:"), text.replace(QStringLiteral("\r\n"), QStringLiteral(" | "))});

    // The connections belong to a worker thread; this one waits for it, as the mode is a blocking run.
    std::thread probes([&out, servers = live()] {
        // The settings were read on the calling thread, before the worker began. The stream is
        // shared by reference, which holds because the caller writes nothing until the join
        // returns.
        imapProbe(out, servers.imap);
        smtpProbe(out, servers.smtp);
        loginProbe(out, servers.account, servers.password);
    });
    // Needed before the thread object goes out of scope: destroying one still joinable terminates
    // the program.
    probes.join();
}

void run() {
    QTextStream out(stdout);
    out.setEncoding(QStringConverter::Utf8);
    run(out);
}

} // namespace EmailKit::SelfTest
