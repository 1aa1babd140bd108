// The SMTP sender's side of the dialogue against a scripted server: every line it sends, how it
// reads multi-line replies, which answers end the dialogue with which error, and dot-stuffing.
#include "EmailKit/Transport/MailError.h"
#include "EmailKit/Transport/MailRoutes.h"
#include "EmailKit/Transport/SMTP.h"
#include "OnWorker.h"
#include "ScriptedServer.h"

#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

using namespace EmailKit;

Q_DECLARE_METATYPE(EmailKit::Secret)
using OptError = std::optional<EmailKit::MailError>;

// MailError has no default value, so tables carry it as its kind and text.
struct Expected {
    // The kind is only a starting value for the default constructor; a table row replaces it with
    // that of its own MailError.
    MailError::Kind kind = MailError::Kind::server;
    QString text;
    // Needed because QFETCH and QVariant require a type that can be made without arguments, and
    // the constructor below removes the implicit one.
    Expected() = default;
    // Not explicit, so a table can assign a MailError directly to an Expected, as the address
    // table does.
    Expected(const MailError &e)
        : kind(e.kind())
        , text(e.text()) {}
    // Builds the error again from kind and text. The timeout and closed kinds take no text, so a
    // stored one is dropped for them; the server kind leaves the switch and is built at the end.
    MailError error() const {
        switch (kind) {
        case MailError::Kind::connect:
            return MailError::connect(text);
        case MailError::Kind::auth:
            return MailError::auth(text);
        case MailError::Kind::notSetUp:
            return MailError::notSetUp(text);
        case MailError::Kind::timeout:
            return MailError::timeout();
        case MailError::Kind::closed:
            return MailError::closed();
        case MailError::Kind::server:
            break;
        }
        return MailError::server(text);
    }
};
Q_DECLARE_METATYPE(Expected)

namespace {

// Joined by the compiler from two adjacent literals, so HVN_MAIL_DOMAIN has to be defined as a
// string literal.
const QByteArray ehlo = "EHLO " HVN_MAIL_DOMAIN;
// The length is given because the text starts with a NUL and would otherwise be taken as empty. It
// is 17: a NUL, 13 characters of address, a NUL and the two of the password.
const QByteArray authPlain = "AUTH PLAIN " + QByteArray("\0ana@gmail.com\0pw", 17).toBase64();

// The steps a refusal can come at, in dialogue order.
enum Step { greeting, hello, startTls, auth, mailFrom, rcpt, data, endOfData, none };

} // namespace

// Each test writes a script for the server, alternating what it sends with what it waits for,
// points a provider's route at its port and then runs the sender. Afterwards it compares the
// received lines with the expected ones and checks that nothing else came. A step added to the
// sender's dialogue needs a matching step in these scripts.
class TstSmtpWire : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString certs() const { return m_dir.path() + QStringLiteral("/tls"); }

    static Account account(Provider provider = Provider::gmail) {
        return Account{QUuid::createUuid(), provider, QStringLiteral("ana@gmail.com"), QStringLiteral("Ana")};
    }
    static Secret password() { return Secret{QStringLiteral("pw"), std::nullopt}; }

    // Greeting, EHLO and a successful AUTH PLAIN over implicit TLS.
    static ScriptedServer &loggedIn(ScriptedServer &s) {
        // Takes two lines, EHLO and AUTH, which become entries 0 and 1 of received(). The server
        // is returned so that further steps can be chained.
        return s.send("220 smtp.test ESMTP ready\r\n")
            .readLine()
            .send("250-smtp.test\r\n250-AUTH PLAIN LOGIN XOAUTH2\r\n250 8BITMIME\r\n")
            .readLine()
            .send("235 2.7.0 Accepted\r\n");
    }
    static ScriptedServer &takeMessage(ScriptedServer &s, const QByteArray &wire) {
        // Continues after loggedIn() for one recipient: MAIL, RCPT and DATA are entries 2 to 4,
        // the message is entry 5 and QUIT is entry 6. The message is read by byte count because it
        // spans several lines, so wire must be the exact stuffed form with its closing dot.
        return s.readLine()
            .send("250 2.1.0 Ok\r\n")
            .readLine()
            .send("250 2.1.5 Ok\r\n")
            .readLine()
            .send("354 End data with <CR><LF>.<CR><LF>\r\n")
            .readBytes(int(wire.size()))
            .send("250 2.0.0 Ok: queued\r\n")
            .readLine();
    }

private slots:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        QVERIFY(ScriptedServer::makeCertificates(certs()));
        // The sender then accepts only certificates from the authority just made, so the scripted
        // servers pass its TLS check.
        QVERIFY(MailRoutes::trustOnly(certs() + QStringLiteral("/ca.crt")));
    }
    void cleanup() {
        // Runs after every test row and moves both routes off the finished server's port, so a
        // test that sets no route of its own can't pick up that of the test before.
        MailRoutes::redirectSmtp(Provider::gmail, QStringLiteral("localhost"), 1);
        MailRoutes::redirectSmtp(Provider::icloud, QStringLiteral("localhost"), 1);
    }

    void dialogue_data() {
        QTest::addColumn<bool>("implicitTls");
        QTest::newRow("implicit TLS") << true;
        QTest::newRow("STARTTLS") << false;
    }
    void dialogue() {
        QFETCH(bool, implicitTls);
        ScriptedServer server(certs(),
                              implicitTls ? ScriptedServer::Security::tls : ScriptedServer::Security::plain);
        // A hyphen after the code means more lines follow. The sender has to read all three before
        // it says EHLO; stopping at the first would shift every later answer by one.
        server.send("220-smtp.test first line\r\n220-second line\r\n220 ready\r\n")
            .readLine()
            .send("250-smtp.test\r\n250-STARTTLS\r\n250 8BITMIME\r\n");
        // What the server offered before encryption no longer counts, so after the TLS handshake
        // the sender must say EHLO a second time and is given a new list.
        if (!implicitTls)
            server.readLine()
                .send("220 2.0.0 Ready to start TLS\r\n")
                .startTls()
                .readLine()
                .send("250-smtp.test\r\n250 AUTH PLAIN\r\n");
        const QByteArray message = "Subject: hi\r\n\r\nline one\r\n";
        // The sender always adds CR LF, a dot and CR LF. The 25 bytes of this message become 30,
        // and since it already ends with a line break, the server sees an empty line before the
        // dot.
        const QByteArray wire = message + "\r\n.\r\n";
        // The answers vary on purpose: a code without any text and a 251 for a forwarded recipient
        // must both count as success.
        server.readLine()
            .send("235 2.7.0 Accepted\r\n")
            .readLine()
            .send("250\r\n") // a bare code ends the reply too
            .readLine()
            .send("250 2.1.5 Ok\r\n")
            .readLine()
            .send("251 2.1.5 User not local; will forward\r\n")
            .readLine()
            .send("354 Go ahead\r\n")
            .readBytes(int(wire.size()))
            .send("250 2.0.0 Ok: queued\r\n")
            .readLine();
        const Provider provider = implicitTls ? Provider::gmail : Provider::icloud;
        MailRoutes::redirectSmtp(provider, QStringLiteral("localhost"), server.port());

        onWorker([&] {
            SMTP::send(account(provider), password(), {"maya@example.net", "desk@example.org"}, message);
        });
        // The server may still be taking in QUIT when send() returns, so the script's end is
        // waited for before its record is read.
        QTRY_VERIFY(server.finished());
        QList<QByteArray> expected = {ehlo};
        // Only the STARTTLS way has these two more lines, the command itself and the repeated
        // EHLO.
        if (!implicitTls) expected << "STARTTLS" << ehlo;
        expected << authPlain << "MAIL FROM:<ana@gmail.com>"
                 << "RCPT TO:<maya@example.net>"
                 << "RCPT TO:<desk@example.org>"
                 << "DATA" << wire << "QUIT";
        QCOMPARE(server.received(), expected);
        // Anything sent beyond the script would be left here.
        QCOMPARE(server.unread(), QByteArray());
        // Nothing but the first EHLO and STARTTLS travels in the clear.
        QList<bool> encrypted(expected.size(), true);
        // Entries 0 and 1 are the first EHLO and STARTTLS. The login, the addresses and the
        // message come after them and must all be marked as encrypted.
        if (!implicitTls) encrypted[0] = encrypted[1] = false;
        QCOMPARE(server.receivedEncrypted(), encrypted);
    }

    void login_data() {
        QTest::addColumn<Secret>("secret");
        QTest::addColumn<QByteArray>("line");
        // The literal is split after \x01 because the following "a" is a hexadecimal digit and
        // would be taken into the escape.
        const QByteArray xoauth = "AUTH XOAUTH2 " + QByteArray("user=ana@gmail.com\x01"
                                                               "auth=Bearer ya29.tok\x01\x01")
                                                        .toBase64();
        QTest::newRow("password") << password() << authPlain;
        // 15 bytes: a NUL, the 13 characters of the address and a NUL with nothing after it. The
        // login is attempted and the decision left to the server.
        QTest::newRow("absent password sent empty")
            << Secret{} << "AUTH PLAIN " + QByteArray("\0ana@gmail.com\0", 15).toBase64();
        QTest::newRow("non-ASCII password as UTF-8")
            << Secret{QStringLiteral("pässwörd"), std::nullopt}
            << "AUTH PLAIN " +
                   (QByteArray("\0ana@gmail.com\0", 15) + QStringLiteral("pässwörd").toUtf8()).toBase64();
        QTest::newRow("token") << Secret{std::nullopt, QStringLiteral("ya29.tok")} << xoauth;
        QTest::newRow("token wins over password")
            << Secret{QStringLiteral("pw"), QStringLiteral("ya29.tok")} << xoauth;
    }
    // checkLogin stops right after the login.
    void login() {
        // The server's EHLO answer doesn't list AUTH, yet the login line is still expected: the
        // sender doesn't wait for the offer. After a successful login, QUIT follows with no MAIL
        // command between.
        QFETCH(Secret, secret);
        QFETCH(QByteArray, line);
        ScriptedServer server(certs(), ScriptedServer::Security::tls);
        server.send("220 ready\r\n")
            .readLine()
            .send("250 smtp.test\r\n")
            .readLine()
            .send("235 ok\r\n")
            .readLine();
        MailRoutes::redirectSmtp(Provider::gmail, QStringLiteral("localhost"), server.port());
        onWorker([&] { SMTP::checkLogin(account(), secret); });
        QTRY_VERIFY(server.finished());
        QCOMPARE(server.received(), (QList<QByteArray>{ehlo, line, "QUIT"}));
        QCOMPARE(server.unread(), QByteArray());
    }

    void refusals_data() {
        // The step is stored as an int, which Qt can already keep in a table, so Step needs no
        // registration.
        QTest::addColumn<int>("step");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("implicitTls");
        QTest::addColumn<Expected>("error");
        // The answer has a space before its line break and the expected text has none, so trailing
        // blanks are trimmed.
        QTest::newRow("greeting 554") << int(greeting) << QByteArray("554 5.3.2 Too busy, try later \r\n")
                                      << true << Expected(MailError::server("554 5.3.2 Too busy, try later"));
        QTest::newRow("EHLO refused") << int(hello) << QByteArray("502 5.5.1 Unrecognized\r\n") << true
                                      << Expected(MailError::server("502 5.5.1 Unrecognized"));
        QTest::newRow("STARTTLS refused")
            << int(startTls) << QByteArray("454 4.7.0 TLS not available\r\n") << false
            << Expected(MailError::server("454 4.7.0 TLS not available"));
        // A refused login names the mail service in place of the server's words; the next row
        // shows that the name follows the provider.
        QTest::newRow("password refused")
            << int(auth) << QByteArray("535 5.7.8 Authentication credentials invalid\r\n") << true
            << Expected(MailError::auth("Gmail"));
        QTest::newRow("password refused, STARTTLS provider")
            << int(auth) << QByteArray("535 5.7.8 Bad credentials\r\n") << false
            << Expected(MailError::auth("iCloud Mail"));
        // The refusal counts as one reply although it has two lines, and its code is what makes it
        // a login error.
        QTest::newRow("multi-line 5xx to AUTH")
            << int(auth)
            << QByteArray("534-5.7.9 Application-specific password required.\r\n"
                          "534 5.7.9 Learn more\r\n")
            << true << Expected(MailError::auth("Gmail"));
        QTest::newRow("XOAUTH2 challenge is a server error")
            << int(auth) << QByteArray("334 eyJzdGF0dXMiOiI0MDAifQ==\r\n") << true
            << Expected(MailError::server("334 eyJzdGF0dXMiOiI0MDAifQ=="));
        // Codes 502 and 504 are in the 500s as well, but they speak of the login method and not of
        // the password, so the user sees the server's text and isn't told to check the password.
        QTest::newRow("mechanism not implemented")
            << int(auth) << QByteArray("502 5.5.1 AUTH not implemented\r\n") << true
            << Expected(MailError::server("502 5.5.1 AUTH not implemented"));
        QTest::newRow("mechanism not offered")
            << int(auth) << QByteArray("504 5.5.4 Unrecognized authentication type\r\n") << false
            << Expected(MailError::server("504 5.5.4 Unrecognized authentication type"));
        // A code in the 400s is temporary and says nothing against the password, so it stays a
        // server error.
        QTest::newRow("temporary AUTH failure")
            << int(auth) << QByteArray("454 4.7.0 Try again later\r\n") << true
            << Expected(MailError::server("454 4.7.0 Try again later"));
        QTest::newRow("sender refused") << int(mailFrom) << QByteArray("553 5.7.1 Sender not owned\r\n")
                                        << true << Expected(MailError::server("553 5.7.1 Sender not owned"));
        // The lines of a reply are joined with a plain LF and keep their codes.
        QTest::newRow("recipient refused")
            << int(rcpt) << QByteArray("550-5.1.1 No such user\r\n550 5.1.1 Sorry\r\n") << true
            << Expected(MailError::server("550-5.1.1 No such user\n550 5.1.1 Sorry"));
        QTest::newRow("DATA refused") << int(data) << QByteArray("554 5.5.1 No valid recipients\r\n") << true
                                      << Expected(MailError::server("554 5.5.1 No valid recipients"));
        QTest::newRow("message refused") << int(endOfData) << QByteArray("552 5.3.4 Message too big\r\n")
                                         << true << Expected(MailError::server("552 5.3.4 Message too big"));
        // A line without a code can't be a success. It ends the dialogue as a server error with
        // the line as its text, even when that text is empty.
        QTest::newRow("empty reply line")
            << int(hello) << QByteArray("\r\n") << true << Expected(MailError::server(""));
        QTest::newRow("not a code") << int(hello) << QByteArray("OK, fine\r\n") << true
                                    << Expected(MailError::server("OK, fine"));
    }
    // The dialogue runs up to the refused step and goes no further.
    void refusals() {
        QFETCH(int, step);
        QFETCH(QByteArray, answer);
        QFETCH(bool, implicitTls);
        QFETCH(Expected, error);
        const QByteArray message = "Subject: x\r\n\r\ny\r\n";
        ScriptedServer server(certs(),
                              implicitTls ? ScriptedServer::Security::tls : ScriptedServer::Security::plain);
        // Gives the refusal at the row's step and the good answer at the others. With step ==
        // rcpt, MAIL gets "250 ok", RCPT gets the row's answer, and the blocks for DATA and the
        // message are not scripted at all.
        const auto answerOr = [&](Step at, const QByteArray &ok) { return step == at ? answer : ok; };
        QList<QByteArray> sent;
        server.send(answerOr(greeting, "220 ready\r\n"));
        if (step > greeting) {
            server.readLine().send(answerOr(hello, "250 smtp.test\r\n"));
            sent << ehlo;
        }
        // Left out with implicit TLS, so a row that refuses STARTTLS must have implicitTls false;
        // otherwise its answer would never be sent.
        if (step > hello && !implicitTls) {
            server.readLine().send(answerOr(startTls, "220 go ahead\r\n"));
            sent << "STARTTLS";
            // After a refused STARTTLS there is no handshake and no second EHLO, so the script
            // must stop there too.
            if (step > startTls) {
                server.startTls().readLine().send("250 smtp.test\r\n");
                sent << ehlo;
            }
        }
        if (step > startTls) {
            server.readLine().send(answerOr(auth, "235 ok\r\n"));
            sent << authPlain;
        }
        if (step > auth) {
            server.readLine().send(answerOr(mailFrom, "250 ok\r\n"));
            sent << "MAIL FROM:<ana@gmail.com>";
        }
        if (step > mailFrom) {
            server.readLine().send(answerOr(rcpt, "250 ok\r\n"));
            sent << "RCPT TO:<maya@example.net>";
        }
        if (step > rcpt) {
            server.readLine().send(answerOr(data, "354 go\r\n"));
            sent << "DATA";
        }
        if (step > data) {
            // The five more bytes are the CR LF, dot and CR LF that end the data: 17 bytes of
            // message make 22. No line of it starts with a dot, so stuffing adds nothing.
            server.readBytes(int(message.size()) + 5).send(answerOr(endOfData, "250 ok\r\n"));
            sent << message + "\r\n.\r\n";
        }
        const Provider provider = implicitTls ? Provider::gmail : Provider::icloud;
        MailRoutes::redirectSmtp(provider, QStringLiteral("localhost"), server.port());

        const OptError got = mailErrorOf([&] {
            SMTP::send(account(provider), password(), {QStringLiteral("maya@example.net")}, message);
        });
        // The error is read through the optional just below, so a send that wrongly succeeded has
        // to stop the test here.
        QVERIFY(got.has_value());
        QCOMPARE(*got, error.error());
        QTRY_VERIFY(server.finished());
        QCOMPARE(server.received(), sent);
        // Unwanted lines would arrive a little after the error, so they are given 50 ms to show
        // up.
        QTest::qWait(50);
        QCOMPARE(server.unread(), QByteArray()); // not even QUIT after a refusal
    }

    // Whatever a man in the middle appends behind the server's go-ahead arrives in the clear and
    // must never pass for the protected dialogue: here it would make a refused send look sent.
    void startTlsInjection_data() {
        QTest::addColumn<QByteArray>("injected");
        // One answer for each remaining step, from the second EHLO to the queued message. A sender
        // that kept these bytes across the handshake would read them as success, while the real
        // server answers only with a 530.
        QTest::newRow("the whole dialogue")
            << QByteArray("250 smtp.test\r\n235 ok\r\n250 ok\r\n250 ok\r\n354 go\r\n250 queued\r\n");
        QTest::newRow("one line") << QByteArray("250 smtp.test\r\n");
        // Not even a complete line, so looking for a waiting line isn't enough: any byte left over
        // behind the go-ahead has to count.
        QTest::newRow("part of a line") << QByteArray("25");
    }
    void startTlsInjection() {
        QFETCH(QByteArray, injected);
        ScriptedServer server(certs(), ScriptedServer::Security::plain);
        server.send("220 ready\r\n")
            .readLine()
            .send("250-smtp.test\r\n250 STARTTLS\r\n")
            .readLine()
            .send("220 2.0.0 Ready to start TLS\r\n" + injected)
            .startTls()
            .readLine()
            .send("530 5.7.0 Must issue a STARTTLS command first\r\n");
        MailRoutes::redirectSmtp(Provider::icloud, QStringLiteral("localhost"), server.port());
        const OptError got = mailErrorOf([&] {
            SMTP::send(account(Provider::icloud), password(), {QStringLiteral("maya@example.net")}, "x");
        });
        // The sender gives up as if the connection had closed, and doesn't take the added bytes
        // for a server's error text.
        QCOMPARE(got, OptError(MailError::closed()));
        QTest::qWait(100);
        // Nothing follows STARTTLS, neither a second EHLO nor the login, so the password has not
        // been sent.
        QCOMPARE(server.received(), (QList<QByteArray>{ehlo, "STARTTLS"}));
        QCOMPARE(server.unread(), QByteArray());
    }

    void dotStuffing_data() {
        QTest::addColumn<QByteArray>("message");
        QTest::addColumn<QByteArray>("wire");
        // A dot is doubled at the very start of the message or right after CR LF, and nowhere
        // else. The server removes one again, so the text arrives as written.
        QTest::newRow("line starting with a dot")
            << QByteArray("Hi\r\n.hidden\r\nbye") << QByteArray("Hi\r\n..hidden\r\nbye\r\n.\r\n");
        QTest::newRow("first character a dot")
            << QByteArray(".first\r\n") << QByteArray("..first\r\n\r\n.\r\n");
        QTest::newRow("a lone dot line cannot end the data early")
            << QByteArray("a\r\n.\r\nb") << QByteArray("a\r\n..\r\nb\r\n.\r\n");
        // The line break that ends one dot line is also the one that begins the next, so it must
        // count for both: two lines of one dot become two lines of two.
        QTest::newRow("dots on consecutive lines")
            << QByteArray("x\r\n.\r\n.\r\n") << QByteArray("x\r\n..\r\n..\r\n\r\n.\r\n");
        // Only CR LF starts a new line in the dialogue. After a lone LF the dot is still in
        // mid-line and stays single.
        QTest::newRow("lone LF before a dot not stuffed")
            << QByteArray("a\n.b") << QByteArray("a\n.b\r\n.\r\n");
        QTest::newRow("ending in CRLF gives an empty last line")
            << QByteArray("ends\r\n") << QByteArray("ends\r\n\r\n.\r\n");
        QTest::newRow("no final line break") << QByteArray("ends") << QByteArray("ends\r\n.\r\n");
        QTest::newRow("bytes that aren't UTF-8 pass unchanged")
            << QByteArray("caf\xe9\r\n.x") << QByteArray("caf\xe9\r\n..x\r\n.\r\n");
    }
    void dotStuffing() {
        QFETCH(QByteArray, message);
        QFETCH(QByteArray, wire);
        ScriptedServer server(certs(), ScriptedServer::Security::tls);
        // Sized by the row's wire form, so a sender that stuffs too little or too much also puts
        // the script out of step.
        takeMessage(loggedIn(server), wire);
        MailRoutes::redirectSmtp(Provider::gmail, QStringLiteral("localhost"), server.port());
        onWorker([&] { SMTP::send(account(), password(), {QStringLiteral("maya@example.net")}, message); });
        QTRY_VERIFY(server.finished());
        // Entry 5 follows EHLO, AUTH, MAIL, RCPT and DATA.
        QCOMPARE(server.received().at(5), wire);
        QCOMPARE(server.received().last(), QByteArray("QUIT"));
    }

    // Some servers hang up as soon as the message is queued; the QUIT that fails then is no error.
    void hangUpAfterTheMessage() {
        const QByteArray message = "Subject: x\r\n\r\ny";
        ScriptedServer server(certs(), ScriptedServer::Security::tls);
        // The script ends with the accepted message and waits for no QUIT. By then the server has
        // taken charge of the message, so reporting an error would invite the user to send it
        // twice.
        loggedIn(server)
            .readLine()
            .send("250 ok\r\n")
            .readLine()
            .send("250 ok\r\n")
            .readLine()
            .send("354 go\r\n")
            .readBytes(int(message.size()) + 5)
            .send("250 2.0.0 queued\r\n")
            .hangUp();
        MailRoutes::redirectSmtp(Provider::gmail, QStringLiteral("localhost"), server.port());
        QCOMPARE(mailErrorOf([&] {
                     SMTP::send(account(), password(), {QStringLiteral("maya@example.net")}, message);
                 }),
                 OptError());
        QTRY_VERIFY(server.finished());
    }

    void hangUpMidDialogue() {
        ScriptedServer server(certs(), ScriptedServer::Security::tls);
        // The connection ends while the answer to EHLO is awaited. Unlike a hang-up after the
        // message, this one must be reported.
        server.send("220 ready\r\n").readLine().hangUp();
        MailRoutes::redirectSmtp(Provider::gmail, QStringLiteral("localhost"), server.port());
        QCOMPARE(mailErrorOf([&] { SMTP::checkLogin(account(), password()); }),
                 OptError(MailError::closed()));
    }

    void nobodyListening() {
        QTcpServer probe;
        // Listening briefly makes the system choose a free port; once closed, a connection to it
        // is refused. The resulting error names the host that was tried.
        QVERIFY(probe.listen(QHostAddress::LocalHost));
        const quint16 port = probe.serverPort();
        probe.close();
        MailRoutes::redirectSmtp(Provider::gmail, QStringLiteral("localhost"), port);
        QCOMPARE(mailErrorOf([&] { SMTP::checkLogin(account(), password()); }),
                 OptError(MailError::connect(QStringLiteral("localhost"))));
    }

    // An address from a received message must not smuggle a command in.
    void unsafeAddresses_data() {
        QTest::addColumn<QString>("sender");
        QTest::addColumn<QStringList>("to");
        QTest::addColumn<Expected>("error");
        const Expected recipient =
            MailError::notSetUp("The address to answer has a line break in it, so the reply wasn’t sent.");
        QTest::newRow("CRLF and a command")
            << "ana@gmail.com" << QStringList{"maya@example.net>\r\nRCPT TO:<evil@example.org"} << recipient;
        QTest::newRow("LF") << "ana@gmail.com" << QStringList{"maya@example.net\n"} << recipient;
        QTest::newRow("CR") << "ana@gmail.com" << QStringList{"maya@example.net\r"} << recipient;
        // The length of 17 keeps the part after the NUL; without it the string would end at "maya"
        // and the row would test an ordinary text.
        QTest::newRow("NUL") << "ana@gmail.com" << QStringList{QString::fromUtf8("maya\0@example.net", 17)}
                             << recipient;
        // All recipients have to be checked before connecting, not each as its turn comes, or the
        // server would already have been contacted for the first.
        QTest::newRow("second of two")
            << "ana@gmail.com" << QStringList{"ok@example.net", "bad\n@example.net"} << recipient;
        // A From whose address hid in an encoded word leaves nobody to answer: never "RCPT TO:<>".
        const Expected nobody = MailError::notSetUp(SMTP::noAddressText());
        QTest::newRow("no address") << "ana@gmail.com" << QStringList{QString()} << nobody;
        // An address of blanks only counts as no address and gets the same text as an empty one.
        QTest::newRow("blank address") << "ana@gmail.com" << QStringList{" \t"} << nobody;
        // The sender's own address goes into the MAIL command and is checked as well, with a text
        // that blames the account and not the recipient.
        QTest::newRow("own address")
            << "ana@gmail.com\r\nRSET" << QStringList{"maya@example.net"}
            << Expected(MailError::notSetUp(
                   "This account’s address has a line break in it, so nothing was sent."));
    }
    void unsafeAddresses() {
        QFETCH(QString, sender);
        QFETCH(QStringList, to);
        QFETCH(Expected, error);
        ScriptedServer server(certs(), ScriptedServer::Security::tls);
        // The greeting is the script's only step, so a mere connection would be enough to finish
        // it. That makes finished() the sign that the sender reached the server at all.
        server.send("220 ready\r\n");
        MailRoutes::redirectSmtp(Provider::gmail, QStringLiteral("localhost"), server.port());
        Account a = account();
        a.email = sender;
        const OptError got = mailErrorOf([&] { SMTP::send(a, password(), to, "x"); });
        QVERIFY(got.has_value());
        QCOMPARE(*got, error.error());
        // Waits before the check, since a connection made by mistake could take a moment to be
        // noticed.
        QTest::qWait(50);
        QVERIFY2(!server.finished(), "the server was contacted");
    }
};

QTEST_GUILESS_MAIN(TstSmtpWire)
#include "tst_smtp_wire.moc"
