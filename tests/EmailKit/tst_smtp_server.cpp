// Replies and logins against a real SMTP server (aiosmtpd, started by tests/servers/smtp-run.sh)
// over TLS from the first byte and over STARTTLS: what the server receives must be the bytes we
// composed, and its refusals must come back as the right MailError.
#include "EmailKit/Transport/MIME.h"
#include "EmailKit/Transport/MailError.h"
#include "EmailKit/Transport/MailRoutes.h"
#include "EmailKit/Transport/SMTP.h"
#include "OnWorker.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <cstdio>

using namespace EmailKit;

// Lets the two types be columns of a data table, which Qt stores as QVariant and hands back
// through QFETCH.
Q_DECLARE_METATYPE(EmailKit::Provider)
Q_DECLARE_METATYPE(EmailKit::Secret)

namespace {

// One delivery as the server wrote it to disk: the raw message bytes and, beside them, what it
// noted about the session.
struct Received {
    QByteArray message;
    QJsonObject info; // mail_from, rcpt_tos, auth_user, ehlo, tls
};

QString outDir() {
    return qEnvironmentVariable("IW_TEST_SMTP_OUT");
}

// Counts the message files the server has written so far. Tests take this number before sending;
// the next message is then the one numbered one higher, so deliveries from earlier tests don't
// disturb them.
qsizetype receivedCount() {
    return QDir(outDir()).entryList({QStringLiteral("*.eml")}, QDir::Files).size();
}

// The n-th message the server took (from 1), once it is there.
std::optional<Received> waitForMessage(qsizetype n) {
    // Numbers are padded to four digits, so message 7 is looked for as 0007.eml and 0007.json.
    const QString base = outDir() + QStringLiteral("/%1").arg(n, 4, 10, QLatin1Char('0'));
    // Polls up to 200 times with 25 ms between, about five seconds in all. If the file never
    // comes, opening it fails below and the caller gets an empty optional.
    for (int i = 0; i < 200 && !QFile::exists(base + QStringLiteral(".eml")); ++i)
        QTest::qWait(25);
    QFile eml(base + QStringLiteral(".eml"));
    QFile json(base + QStringLiteral(".json"));
    if (!eml.open(QIODevice::ReadOnly) || !json.open(QIODevice::ReadOnly)) return std::nullopt;
    return Received{eml.readAll(), QJsonDocument::fromJson(json.readAll()).object()};
}

const QString sam = QStringLiteral("sam@example.com");
// In a Secret the first value is the password and the second the access token; either may be
// absent.
const Secret samPassword{QStringLiteral("app-pw-1234"), std::nullopt};
const Secret samToken{std::nullopt, QStringLiteral("ya29.sam-valid")};

// The message being answered. It has both an ID of its own and an earlier reference, so a reply
// has to extend an existing thread and not just start one.
MailMessage received() {
    MailMessage m;
    m.accountID = QUuid::createUuid();
    m.uid = 17;
    m.messageID = QStringLiteral("<lab-2@example.net>");
    m.references = QStringLiteral("<lab-1@example.net>");
    m.fromName = QStringLiteral("Maya Lindqvist");
    m.fromAddress = QStringLiteral("maya@example.net");
    m.replyTo = QStringLiteral("maya@example.net");
    m.subject = QStringLiteral("Lab report");
    m.date = QDateTime::currentDateTimeUtc();
    return m;
}

} // namespace

// The tests share one running server and its output directory, so each compares with the count
// taken at its own start. A delivery is checked by waiting for the next number, a refusal by
// seeing that the count stayed the same.
class TstSmtpServer : public QObject {
    Q_OBJECT

    static Account account(Provider provider, const QString &email = sam) {
        // Every call makes a new ID, so the account a reply is composed for and the one it is sent
        // with agree in address and provider but not in ID.
        return Account{QUuid::createUuid(), provider, email, QStringLiteral("Sam Student")};
    }

private slots:
    void initTestCase() {
        // Line buffering makes the results appear as they happen even when the output goes to a
        // pipe.
        std::setvbuf(stdout, nullptr, _IOLBF, 0);
        // A failure here ends the run before any test function, so starting the program without
        // the script gives this hint and not a row of connection errors.
        QVERIFY2(!outDir().isEmpty(), "run through tests/servers/smtp-run.sh");
        QVERIFY(MailRoutes::trustOnly(qEnvironmentVariable("IW_TEST_CA_FILE")));
        const int tls = qEnvironmentVariableIntValue("IW_TEST_SMTP_PORT_TLS");
        const int starttls = qEnvironmentVariableIntValue("IW_TEST_SMTP_PORT_STARTTLS");
        // Gmail and Yahoo start TLS with the connection, iCloud and Outlook upgrade with STARTTLS.
        MailRoutes::redirectSmtp(Provider::gmail, QStringLiteral("localhost"), tls);
        MailRoutes::redirectSmtp(Provider::yahoo, QStringLiteral("localhost"), tls);
        MailRoutes::redirectSmtp(Provider::icloud, QStringLiteral("localhost"), starttls);
        MailRoutes::redirectSmtp(Provider::outlook, QStringLiteral("localhost"), starttls);
    }

    void reply_data() {
        QTest::addColumn<Provider>("provider");
        QTest::addColumn<Secret>("secret");
        QTest::newRow("implicit TLS, password") << Provider::gmail << samPassword;
        QTest::newRow("STARTTLS, password") << Provider::icloud << samPassword;
        QTest::newRow("STARTTLS, XOAUTH2 token") << Provider::outlook << samToken;
        // The password is wrong on purpose: the login can succeed only if the token is the one
        // that is sent.
        QTest::newRow("implicit TLS, token wins over a wrong password")
            << Provider::yahoo << Secret{QStringLiteral("wrong"), QStringLiteral("ya29.sam-valid")};
    }
    void reply() {
        QFETCH(Provider, provider);
        QFETCH(Secret, secret);
        const MailMessage original = received();
        // The text has a line with a single dot, which would end the SMTP data if sent as it
        // stands, and characters outside ASCII. Both must be unchanged when the message is read
        // back at the end.
        const QByteArray bytes = MIME::reply(
            account(provider), original, QStringLiteral("Sure \u2014 I\u2019ll take the graphs.\n.\nSam"));
        const qsizetype before = receivedCount();
        onWorker([&] { SMTP::send(account(provider), secret, {original.replyTo}, bytes); });

        const std::optional<Received> got = waitForMessage(before + 1);
        QVERIFY(got);
        // The composed message ends with CR LF, so the dialogue adds one empty last line.
        QCOMPARE(got->message, bytes + "\r\n");
        QCOMPARE(got->info.value(QStringLiteral("mail_from")).toString(), sam);
        QCOMPARE(got->info.value(QStringLiteral("rcpt_tos")).toArray(), QJsonArray{original.replyTo});
        QCOMPARE(got->info.value(QStringLiteral("auth_user")).toString(), sam);
        QCOMPARE(got->info.value(QStringLiteral("ehlo")).toString(), QStringLiteral(HVN_MAIL_DOMAIN));
        // Expected in the STARTTLS rows as well, where the connection begins unencrypted.
        QCOMPARE(got->info.value(QStringLiteral("tls")).toBool(), true);

        const MailMessage back = MIME::message(got->message, original.accountID, 1);
        QCOMPARE(back.subject, QStringLiteral("Re: Lab report"));
        QCOMPARE(back.body, QStringLiteral("Sure \u2014 I\u2019ll take the graphs.\n.\nSam"));
        // The original's own references come first and its message ID is added last, which keeps
        // the thread in order.
        QCOMPARE(back.references, QStringLiteral("<lab-1@example.net> <lab-2@example.net>"));
    }

    // Lines the dialogue must stuff come out of the server exactly as they went in.
    void dotsSurviveTheDialogue_data() {
        QTest::addColumn<Provider>("provider");
        QTest::newRow("implicit TLS") << Provider::gmail;
        QTest::newRow("STARTTLS") << Provider::icloud;
    }
    void dotsSurviveTheDialogue() {
        QFETCH(Provider, provider);
        // Covers a dot as the very first byte, where no line break precedes it, a line of one dot,
        // a line of two, a dot before text and one in mid-line. The last line has no line break,
        // so the sender has to supply it.
        const QByteArray message =
            ".starts with a dot\r\nSubject: dots\r\n\r\n.\r\n..\r\n.hidden\r\nmid.dle\r\nlast";
        const qsizetype before = receivedCount();
        onWorker([&] {
            SMTP::send(account(provider), samPassword, {"a@example.org", "b@example.org"}, message);
        });
        const std::optional<Received> got = waitForMessage(before + 1);
        QVERIFY(got);
        QCOMPARE(got->message, message + "\r\n");
        QCOMPARE(got->info.value(QStringLiteral("rcpt_tos")).toArray(),
                 (QJsonArray{QStringLiteral("a@example.org"), QStringLiteral("b@example.org")}));
    }

    void logins_data() {
        QTest::addColumn<Provider>("provider");
        QTest::addColumn<QString>("email");
        QTest::addColumn<Secret>("secret");
        QTest::addColumn<QString>("error"); // empty: accepted
        QTest::newRow("implicit TLS, right password") << Provider::gmail << sam << samPassword << "";
        QTest::newRow("STARTTLS, right password") << Provider::icloud << sam << samPassword << "";
        // The characters that quoting or escaping would damage, and one that takes two bytes in
        // UTF-8, must reach the server unchanged for this login to succeed.
        QTest::newRow("password with quotes, backslash and accents")
            << Provider::gmail << "ana@example.com"
            << Secret{QStringLiteral("p@ss \"quoted\" \\ w\u00f6rd"), std::nullopt} << "";
        QTest::newRow("implicit TLS, wrong password")
            << Provider::gmail << sam << Secret{QStringLiteral("wrong"), std::nullopt}
            << MailError::auth(QStringLiteral("Gmail")).description();
        QTest::newRow("STARTTLS, wrong password")
            << Provider::icloud << sam << Secret{QStringLiteral("wrong"), std::nullopt}
            << MailError::auth(QStringLiteral("iCloud Mail")).description();
        QTest::newRow("absent password")
            << Provider::yahoo << sam << Secret{} << MailError::auth(QStringLiteral("Yahoo")).description();
        QTest::newRow("token") << Provider::outlook << sam << samToken << "";
        // The server answers a stale token with code 334 and a base64 text, not with a refusal in
        // the 500s, so the reply itself becomes the error's text. The expected text is encoded
        // here from its JSON to keep it readable.
        QTest::newRow("stale token: the challenge is a server error")
            << Provider::outlook << sam << Secret{std::nullopt, QStringLiteral("ya29.expired")}
            << MailError::server(QStringLiteral("334 ") +
                                 QString::fromLatin1(QByteArray("{\"status\":\"401\",\"schemes\":\"bearer\","
                                                                "\"scope\":\"https://mail.example/\"}")
                                                         .toBase64()))
                   .description();
    }
    void logins() {
        QFETCH(Provider, provider);
        QFETCH(QString, email);
        QFETCH(Secret, secret);
        QFETCH(QString, error);
        const qsizetype before = receivedCount();
        const std::optional<MailError> got =
            mailErrorOf([&] { SMTP::checkLogin(account(provider, email), secret); });
        // No error becomes an empty string, which matches the empty column of the accepted logins.
        QCOMPARE(got ? got->description() : QString(), error);
        // checkLogin must only log in; a new file here would mean that it had sent a message.
        QCOMPARE(receivedCount(), before);
    }

    // The first recipient is accepted and the second refused. The whole send has to fail with the
    // server's words, and the accepted recipient gets nothing either.
    void refusedRecipient() {
        const qsizetype before = receivedCount();
        const std::optional<MailError> got = mailErrorOf([&] {
            SMTP::send(account(Provider::gmail), samPassword, {"ok@example.org", "nobody@refused.example"},
                       "x");
        });
        QVERIFY(got);
        QCOMPARE(*got, MailError::server(QStringLiteral("550 5.1.1 No such user here")));
        // Gives a message delivered by mistake time to be written before the count is compared.
        QTest::qWait(100);
        QCOMPARE(receivedCount(), before);
    }
};

QTEST_GUILESS_MAIN(TstSmtpServer)
#include "tst_smtp_server.moc"
