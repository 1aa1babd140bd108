// The IMAP client's side of the dialogue, against a scripted TLS server: what it sends and how
// it reads what servers may answer (literals, continuations, odd LIST lines, refusals).
#include "EmailKit/Transport/IMAP.h"
#include "EmailKit/Transport/MailError.h"
#include "EmailKit/Transport/MailRoutes.h"
#include "OnWorker.h"
#include "ScriptedServer.h"

#include <QElapsedTimer>
#include <QLocale>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>

using namespace EmailKit;

// These types travel through QTest data columns, which need them as metatypes.
Q_DECLARE_METATYPE(EmailKit::Provider)
Q_DECLARE_METATYPE(EmailKit::Secret)
using OptError = std::optional<EmailKit::MailError>;
Q_DECLARE_METATYPE(OptError)

namespace {

// Matches the defaults of account() and password() below. A change to the address or password
// there has to be made here as well.
const QByteArray loginLine = "A1 LOGIN \"ana@gmail.com\" \"pw\"";

QByteArray tag(int n) {
    return "A" + QByteArray::number(n);
}

// Greeting, login (A1) and CAPABILITY (A2), as every session starts.
ScriptedServer &preamble(ScriptedServer &s, const QByteArray &caps = "IMAP4rev1") {
    // Each answer waits for the client's line before it. When this returns, the script stands just
    // after A2's answer, so a test goes on with readLine() for A3, or with answerLogout() when it
    // sends no command of its own.
    return s.send("* OK ready\r\n")
        .readLine()
        .send("A1 OK Logged in\r\n")
        .readLine()
        .send("* CAPABILITY " + caps + "\r\nA2 OK Capability completed\r\n");
}

// n is the tag the client will use for LOGOUT, one past its last command: 4 after a single A3, 3
// when nothing was sent after the login. A wrong n leaves the client without its tagged answer.
ScriptedServer &answerLogout(ScriptedServer &s, int n) {
    return s.readLine().send("* BYE Logging out\r\n" + tag(n) + " OK Logout completed\r\n");
}

// The whole of what the server should have received in a session with the default password. middle
// holds entries as the server records them, which includes a block taken by readBytes(), as in
// append().
QList<QByteArray> sessionLines(const QList<QByteArray> &middle, int logoutTag) {
    return QList<QByteArray>{loginLine, "A2 CAPABILITY"} + middle +
           QList<QByteArray>{tag(logoutTag) + " LOGOUT"};
}

} // namespace

// Most tests follow one pattern: script the server's whole side of the dialogue, point the
// provider's route at its port, then build an IMAP client and make the call. The constructor
// itself logs in and asks for capabilities. What the server received is compared after finished()
// turns true, because the server may still be taking the last line when the client's call returns.
class TstImapWire : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // makeCertificates() fills this folder, and the servers and the trusted CA both come from it.
    QString certs() const { return m_dir.path() + QStringLiteral("/tls"); }

    // The id is new on each call, and the address is the one loginLine expects.
    Account account(Provider provider = Provider::gmail) const {
        return Account{QUuid::createUuid(), provider, QStringLiteral("ana@gmail.com"), QStringLiteral("Ana")};
    }
    // The redirect is kept per provider, so it must name the same provider as the account that
    // connects. Every server has its own port, so a test calls this again for each one, before it
    // builds the client.
    void route(const ScriptedServer &server, Provider provider = Provider::gmail) {
        MailRoutes::redirectImap(provider, QStringLiteral("localhost"), server.port());
    }
    // Static, so that lineBreaksAreNeverSent() can reach it by class name past its own local
    // variable called password.
    static Secret password(const QString &pw = QStringLiteral("pw")) { return Secret{pw, std::nullopt}; }

private slots:
    // The CA file has to exist before it can be trusted, so the order matters. If a step fails,
    // QtTest skips the tests.
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        QVERIFY(ScriptedServer::makeCertificates(certs()));
        QVERIFY(MailRoutes::trustOnly(certs() + QStringLiteral("/ca.crt")));
    }

    void login_data() {
        QTest::addColumn<Secret>("secret");
        QTest::addColumn<QByteArray>("line");
        // Inside a quoted IMAP string a quote and a backslash each get a backslash in front, so
        // pa"ss\word goes out as "pa\"ss\\word".
        QTest::newRow("quote and backslash escaped")
            << Secret{QStringLiteral("pa\"ss\\word"), std::nullopt}
            << QByteArray("A1 LOGIN \"ana@gmail.com\" \"pa\\\"ss\\\\word\"");
        // A secret with neither password nor token still sends LOGIN, with an empty quoted string
        // in the password's place.
        QTest::newRow("absent password is empty")
            << Secret{} << QByteArray("A1 LOGIN \"ana@gmail.com\" \"\"");
        // The token goes out base64-encoded on the command line itself, without waiting for a
        // continuation. The literal is split after \x01 because a hex escape takes all the hex
        // digits that follow: joined to auth, it would be read as \x01a.
        const QByteArray xoauth = "A1 AUTHENTICATE XOAUTH2 " + QByteArray("user=ana@gmail.com\x01"
                                                                          "auth=Bearer ya29.tok\x01\x01")
                                                                   .toBase64();
        QTest::newRow("token") << Secret{std::nullopt, QStringLiteral("ya29.tok")} << xoauth;
        QTest::newRow("token wins over password")
            << Secret{QStringLiteral("pw"), QStringLiteral("ya29.tok")} << xoauth;
    }
    // Nothing is called between construction and logout(), so the three expected lines show that
    // the constructor sends the login and CAPABILITY on its own.
    void login() {
        QFETCH(Secret, secret);
        QFETCH(QByteArray, line);
        ScriptedServer server(certs(), ScriptedServer::Security::tls);
        preamble(server);
        answerLogout(server, 3);
        route(server);
        onWorker([&] {
            IMAP imap(account(), secret);
            imap.logout();
        });
        QTRY_VERIFY(server.finished());
        QCOMPARE(server.received(), (QList<QByteArray>{line, "A2 CAPABILITY", "A3 LOGOUT"}));
    }

    // Three capability lists are on offer: in the greeting, in the login's status line and in the
    // answer to CAPABILITY. Just the last one counts, so IDLE and X-AFTER-LOGIN must not turn up.
    // Names come back in upper case, the double blank adds no empty entry and the unrelated ID
    // line is passed over.
    void capabilitiesComeFromTheCapabilityCommand() {
        ScriptedServer server(certs(), ScriptedServer::Security::tls);
        server.send("* OK [CAPABILITY IMAP4rev1 IDLE] ready\r\n")
            .readLine()
            .send("A1 OK [CAPABILITY IMAP4rev1 X-AFTER-LOGIN] Logged in\r\n")
            .readLine()
            .send("* ID NIL\r\n* CAPABILITY IMAP4rev1  Move uidplus LITERAL+\r\nA2 OK done\r\n");
        answerLogout(server, 3);
        route(server);
        const QSet<QString> caps = onWorker([&] {
            IMAP imap(account(), password());
            const QSet<QString> c = imap.capabilities();
            imap.logout();
            return c;
        });
        QCOMPARE(caps, (QSet<QString>{"IMAP4REV1", "MOVE", "UIDPLUS", "LITERAL+"}));
    }

    void greetings_data() {
        QTest::addColumn<QByteArray>("greeting");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<bool>("preauthenticated");
        QTest::newRow("OK") << QByteArray("* OK IMAP ready") << true << false;
        // PREAUTH means the server has already logged the client in, so the session starts at
        // CAPABILITY with tag A1.
        QTest::newRow("PREAUTH is logged in already") << QByteArray("* PREAUTH welcome back") << true << true;
        QTest::newRow("BYE") << QByteArray("* BYE too busy") << false << false;
        // The greeting is compared with case, so this one is refused like BYE.
        QTest::newRow("lower-case ok") << QByteArray("* ok ready") << false << false;
        QTest::newRow("empty") << QByteArray("") << false << false;
    }
    // A refused greeting makes the constructor throw before it sends anything, and the error
    // carries the greeting line as it came, even an empty one.
    void greetings() {
        QFETCH(QByteArray, greeting);
        QFETCH(bool, accepted);
        QFETCH(bool, preauthenticated);
        ScriptedServer server(certs(), ScriptedServer::Security::tls);
        server.send(greeting + "\r\n");
        if (accepted && preauthenticated) {
            // A LOGIN here would be refused with BAD: the session is past that state.
            server.readLine().send("* CAPABILITY IMAP4rev1 MOVE\r\nA1 OK\r\n");
            answerLogout(server, 2);
        } else if (accepted) {
            // A2 is answered without any untagged CAPABILITY line. That must not fail the login.
            server.readLine().send("A1 OK hi\r\n").readLine().send("A2 OK\r\n");
            answerLogout(server, 3);
        }
        route(server);
        QSet<QString> caps;
        const std::optional<MailError> error = mailErrorOf([&] {
            IMAP imap(account(), password());
            // Copied out of the lambda because the client is gone by the time the checks run.
            caps = imap.capabilities();
            imap.logout();
        });
        if (preauthenticated) {
            QCOMPARE(error, std::nullopt);
            QTRY_VERIFY(server.finished());
            QCOMPARE(server.received(), (QList<QByteArray>{"A1 CAPABILITY", "A2 LOGOUT"}));
            QCOMPARE(caps, (QSet<QString>{"IMAP4REV1", "MOVE"}));
        } else if (accepted) {
            QCOMPARE(error, std::nullopt);
            QTRY_VERIFY(server.finished());
            QCOMPARE(server.received(), sessionLines({}, 3));
        } else {
            QVERIFY(error);
            QCOMPARE(*error, MailError::server(QString::fromUtf8(greeting)));
            QVERIFY(server.received().isEmpty());
        }
    }

    // NO and BAD to the login both count as refused credentials, whichever provider the account
    // has.
    void refusedLogin_data() {
        QTest::addColumn<Provider>("provider");
        QTest::addColumn<Secret>("secret");
        QTest::addColumn<QByteArray>("continuation"); // sent before the status when not empty
        QTest::addColumn<QByteArray>("status");
        QTest::newRow("NO, Gmail") << Provider::gmail << password() << QByteArray()
                                   << QByteArray("A1 NO [AUTHENTICATIONFAILED] Authentication failed.");
        QTest::newRow("BAD, iCloud") << Provider::icloud << password() << QByteArray()
                                     << QByteArray("A1 BAD Error in IMAP command");
        // On a bad token the server first sends a continuation holding the error, and gives its
        // tagged NO after the client has answered. A client that kept waiting for the status would
        // hang.
        QTest::newRow("XOAUTH2 error continuation, Outlook")
            << Provider::outlook << Secret{std::nullopt, QStringLiteral("expired")}
            << QByteArray("+ eyJzdGF0dXMiOiI0MDEiLCJzY2hlbWVzIjoiQmVhcmVyIn0=")
            << QByteArray("A1 NO AUTHENTICATE failed.");
    }
    void refusedLogin() {
        QFETCH(Provider, provider);
        QFETCH(Secret, secret);
        QFETCH(QByteArray, continuation);
        QFETCH(QByteArray, status);
        ScriptedServer server(certs(), ScriptedServer::Security::tls);
        server.send("* OK ready\r\n").readLine();
        // The extra readLine() holds the status back until the client has answered the
        // continuation.
        if (!continuation.isEmpty()) server.send(continuation + "\r\n").readLine();
        server.send(status + "\r\n");
        route(server, provider);
        const std::optional<MailError> error = mailErrorOf([&] { IMAP imap(account(provider), secret); });
        QVERIFY(error);
        // The error names the provider and leaves out the server's own text.
        QCOMPARE(*error, MailError::auth(label(provider)));
        QTRY_VERIFY(server.finished());
        // The continuation is answered with an empty line.
        QCOMPARE(server.received().size(), continuation.isEmpty() ? 1 : 2);
        if (!continuation.isEmpty()) QCOMPARE(server.received().last(), QByteArray());
    }

    // The server takes the LOGIN line and hangs up without a status. That says nothing about the
    // password, so it must be reported as a closed connection and not as refused credentials.
    void loginCutOffIsNotAuth() {
        ScriptedServer server(certs(), ScriptedServer::Security::tls);
        server.send("* OK ready\r\n").readLine().hangUp();
        route(server);
        const std::optional<MailError> error = mailErrorOf([&] { IMAP imap(account(), password()); });
        QVERIFY(error);
        QCOMPARE(*error, MailError::closed());
    }

    // Seven plain NOOPs use up A3 to A9, so the eighth gets the first two-digit tag. A prefix test
    // on A1 would then also match A10, and the reverse mix-up would end the command on the stale
    // line.
    void tagsCountUpAndNeverMatchAPrefix() {
        ScriptedServer server(certs(), ScriptedServer::Security::tls);
        preamble(server);
        for (int n = 3; n <= 9; ++n)
            server.readLine().send(tag(n) + " OK NOOP completed\r\n");
        // A1's status line during A10 is an untagged line to A10, not its end.
        server.readLine().send("A1 OK stale\r\n* 4 EXISTS\r\nA10 OK NOOP completed\r\n");
        answerLogout(server, 11);
        route(server);
        const QStringList texts = onWorker([&] {
            IMAP imap(account(), password());
            QStringList out;
            // Each command returns the untagged responses that contain EXISTS. The stale A1 line
            // is read as untagged but lacks that word, so one text is left out of eight commands.
            for (int n = 3; n <= 10; ++n)
                for (const IMAP::Response &r : imap.command(QStringLiteral("NOOP"), QStringLiteral("EXISTS")))
                    out << r.text;
            imap.logout();
            return out;
        });
        QCOMPARE(texts, QStringList{"* 4 EXISTS"});
        QTRY_VERIFY(server.finished());
        // The list starts with A1 at index 0, so index 9 holds A10.
        QCOMPARE(server.received()[9], QByteArray("A10 NOOP"));
    }

    // A literal's bytes are taken out of the line and the pieces around it are joined. The first
    // response reads three bytes after {3+}, goes on with the text up to {2}, reads two more and
    // ends at the closing parenthesis, which gives one text and the literals abc and xy.
    void responsesKeepLiteralsInOrder() {
        ScriptedServer server(certs(), ScriptedServer::Security::tls);
        preamble(server);
        server.readLine().send("* 2 FETCH (UID 9 BODY[HEADER] {3+}\r\nabc BODY[TEXT] {2}\r\nxy)\r\n"
                               "* 3 FETCH (UID 10 X {-5}\r\n"
                               "* 4 FETCH (UID 11 X {}\r\n"
                               "* 5 FETCH (UID 12 X {0}\r\n)\r\n"
                               "A3 OK done\r\n");
        answerLogout(server, 4);
        route(server);
        const QList<IMAP::Response> got = onWorker([&] {
            IMAP imap(account(), password());
            const auto r =
                imap.command(QStringLiteral("UID FETCH 9:12 (BODY.PEEK[])"), QStringLiteral("FETCH"));
            imap.logout();
            return r;
        });
        // {-5} and {} are no valid markers, so those lines simply end there with no literal. {0}
        // is valid: it yields an empty literal and the line continues with its parenthesis.
        QCOMPARE(got.size(), 4);
        QCOMPARE(got[0].text, QStringLiteral("* 2 FETCH (UID 9 BODY[HEADER] {3+} BODY[TEXT] {2})"));
        QCOMPARE(got[0].literals, (QList<QByteArray>{"abc", "xy"}));
        QCOMPARE(got[1].text, QStringLiteral("* 3 FETCH (UID 10 X {-5}"));
        QVERIFY(got[1].literals.isEmpty());
        QCOMPARE(got[2].text, QStringLiteral("* 4 FETCH (UID 11 X {}"));
        QCOMPARE(got[3].text, QStringLiteral("* 5 FETCH (UID 12 X {0})"));
        QCOMPARE(got[3].literals, (QList<QByteArray>{""}));
    }

    // Nine untagged answers give three messages. The flags-only line has no data, 4294967296 is
    // one more than a quint32 holds, and the fifth has no UID. The lower-case answer is passed
    // over although UID 12 was asked for. UID 4 is never answered, which is no error.
    void fetch() {
        ScriptedServer server(certs(), ScriptedServer::Security::tls);
        preamble(server);
        server.readLine().send("* 1 FETCH (UID 7 FLAGS (\\Seen \\Answered) BODY[]<0> {5+}\r\nhello)\r\n"
                               "* 2 FETCH (FLAGS () UID 9 BODY[]<0> {3}\r\nabc)\r\n"
                               "* 3 FETCH (FLAGS (\\Seen))\r\n"
                               "* 4 FETCH (UID 4294967296 BODY[]<0> {1}\r\nz)\r\n"
                               "* 5 FETCH (BODY[]<0> {1}\r\nq)\r\n"
                               "* 6 fetch (uid 12 body[]<0> {1}\r\nw)\r\n"
                               "* 7 FETCH (UID 13 BODY[]<0> {2}\r\nno flags)\r\n"
                               "* 8 FETCH (UID 7 BODY[]<0> {5}\r\nagain)\r\n"
                               "* 9 FETCH (UID 5 BODY[]<0> {150}\r\n" +
                               QByteArray(150, 'x') +
                               ")\r\n"
                               "A3 OK Fetch completed\r\n");
        answerLogout(server, 4);
        route(server);
        const QList<IMAP::Message> got = onWorker([&] {
            IMAP imap(account(), password());
            // The second argument is the number of bytes wanted of each message.
            const auto r = imap.fetch({7, 9, 4, 5, 12}, 100);
            imap.logout();
            return r;
        });
        QTRY_VERIFY(server.finished());
        // PEEK keeps the server from marking the messages as read. <0.100> asks for 100 bytes from
        // offset 0, while the answer repeats just the offset, as BODY[]<0>.
        QCOMPARE(server.received()[2], QByteArray("A3 UID FETCH 7,9,4,5,12 (UID FLAGS BODY.PEEK[]<0.100>)"));
        // UID 13 was not asked for, the second answer for UID 7 is not taken, and of UID 5 only
        // the bytes asked for are.
        QCOMPARE(got.size(), 3);
        // UID 7 comes with FLAGS after the UID and UID 9 with FLAGS before it, so the order of
        // items in an answer doesn't matter.
        QCOMPARE(got[0].uid, 7u);
        QCOMPARE(got[0].flags, QStringLiteral("\\Seen \\Answered"));
        QCOMPARE(got[0].data, QByteArray("hello"));
        QCOMPARE(got[1].uid, 9u);
        QCOMPARE(got[1].flags, QString());
        QCOMPARE(got[1].data, QByteArray("abc"));
        QCOMPARE(got[2].uid, 5u);
        // The server sent 150 bytes, and the client itself cuts them to the 100 it asked for.
        QCOMPARE(got[2].data, QByteArray(100, 'x'));
    }

    // Unlike fetch(), this takes an answer written in lower case, as UID 4 shows. Its literal is a
    // bare CR LF, which must be kept as data and not be read as the end of the line.
    void fetchHeaders() {
        ScriptedServer server(certs(), ScriptedServer::Security::tls);
        preamble(server);
        server.readLine().send(
            "* 1 FETCH (UID 3 BODY[HEADER.FIELDS (FROM SUBJECT)] {12}\r\nSubject: Hi\n)\r\n"
            "* 2 fetch (uid 4 BODY[HEADER.FIELDS (FROM)] {2}\r\n\r\n)\r\n"
            "A3 OK done\r\n");
        answerLogout(server, 4);
        route(server);
        const QList<IMAP::Header> got = onWorker([&] {
            IMAP imap(account(), password());
            const auto r = imap.fetchHeaders({3, 4});
            imap.logout();
            return r;
        });
        QTRY_VERIFY(server.finished());
        // The list of fields is fixed and, with PEEK, reading headers leaves the messages unread.
        QCOMPARE(server.received()[2],
                 QByteArray("A3 UID FETCH 3,4 (UID BODY.PEEK[HEADER.FIELDS (FROM SUBJECT DATE "
                            "LIST-UNSUBSCRIBE PRECEDENCE MESSAGE-ID LIST-ID AUTO-SUBMITTED)])"));
        QCOMPARE(got.size(), 2);
        QCOMPARE(got[0].uid, 3u);
        QCOMPARE(got[0].data, QByteArray("Subject: Hi\n"));
        QCOMPARE(got[1].uid, 4u);
        QCOMPARE(got[1].data, QByteArray("\r\n"));
    }

    // IMAP has no way to write an empty set of UIDs, so these calls return before they build a
    // command. MOVE is offered, so move() has no other reason to stay silent, and LOGOUT still
    // being A3 shows that not even a tag was used up.
    void emptyListsSendNothing() {
        ScriptedServer server(certs(), ScriptedServer::Security::tls);
        preamble(server, "IMAP4rev1 MOVE UIDPLUS");
        answerLogout(server, 3);
        route(server);
        onWorker([&] {
            IMAP imap(account(), password());
            QVERIFY(imap.fetch({}).isEmpty());
            QVERIFY(imap.fetchHeaders({}).isEmpty());
            imap.move({}, QStringLiteral("Trash"));
            imap.logout();
        });
        QTRY_VERIFY(server.finished());
        QCOMPARE(server.received(), sessionLines({}, 3));
    }

    void searchSince_data() {
        QTest::addColumn<QByteArray>("responses");
        QTest::addColumn<QList<quint32>>("uids");
        QTest::newRow("no numbers") << QByteArray("* SEARCH\r\n") << QList<quint32>{};
        // Results of several SEARCH lines are joined in order and duplicates stay, so 3 appears
        // twice. The x is dropped, and so is 4294967296, one above the largest quint32, while
        // 4294967295 is kept. The 9 of the EXISTS line is no result; the one found comes from the
        // second SEARCH line.
        QTest::newRow("several lines, junk dropped")
            << QByteArray("* SEARCH 3 x 5\r\n* 9 EXISTS\r\n* SEARCH  9 4294967296 4294967295 3\r\n")
            << QList<quint32>{3, 5, 9, 4294967295u, 3};
        QTest::newRow("nothing untagged") << QByteArray() << QList<quint32>{};
    }
    void searchSince() {
        QFETCH(QByteArray, responses);
        QFETCH(QList<quint32>, uids);
        ScriptedServer server(certs(), ScriptedServer::Security::tls);
        preamble(server);
        server.readLine().send(responses + "A3 OK Search completed\r\n");
        answerLogout(server, 4);
        route(server);
        const QLocale before;
        // IMAP wants English month names, so a German default locale must not show in the command.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        const QList<quint32> got = onWorker([&] {
            IMAP imap(account(), password());
            const auto r = imap.searchSince(QDateTime(QDate(2026, 11, 5), QTime(9, 30)));
            imap.logout();
            return r;
        });
        // Put back before the first check, since a failed QCOMPARE returns from the test at once.
        QLocale::setDefault(before);
        QCOMPARE(got, uids);
        QTRY_VERIFY(server.finished());
        // The day has no leading zero, and the time of day is left out because SINCE works on
        // whole dates.
        QCOMPARE(server.received()[2], QByteArray("A3 UID SEARCH SINCE 5-Nov-2026"));
    }

    // Folder names arrive as a bare word, a quoted string with escapes or a literal. The literal's
    // {8} counts UTF-8 bytes: six for Archiv and two for the é. The line without a flag list and
    // the LSUB line are left out; an empty flag list is fine, as is NIL for the delimiter.
    void folders() {
        ScriptedServer server(certs(), ScriptedServer::Security::tls);
        preamble(server);
        server.readLine().send("* LIST (\\HasNoChildren \\Sent) \"/\" Sent\r\n"
                               "* LIST (\\HasNoChildren) \"/\" \"Say \\\"hi\\\"\"\r\n"
                               "* LIST (\\Noselect) NIL \"Back\\\\slash\"\r\n"
                               "* LIST (\\HasNoChildren \\Archive) \".\" {8}\r\nArchiv\xc3\xa9\r\n"
                               "* LIST \"/\" NoFlags\r\n"
                               "* LSUB (\\Junk) \"/\" Spam\r\n"
                               "* LIST () \"/\" INBOX\r\n"
                               "A3 OK List completed\r\n");
        answerLogout(server, 4);
        route(server);
        const QList<IMAP::Folder> got = onWorker([&] {
            IMAP imap(account(), password());
            const auto r = imap.folders();
            imap.logout();
            return r;
        });
        QTRY_VERIFY(server.finished());
        QCOMPARE(server.received()[2], QByteArray("A3 LIST \"\" \"*\""));
        // Names are unescaped and decoded, and flags keep the server's spelling without their
        // parentheses.
        const QList<IMAP::Folder> expected{{"Sent", "\\HasNoChildren \\Sent"},
                                           {"Say \"hi\"", "\\HasNoChildren"},
                                           {"Back\\slash", "\\Noselect"},
                                           {QStringLiteral("Archivé"), "\\HasNoChildren \\Archive"},
                                           {"INBOX", ""}};
        // The sizes are compared first because a mismatch ends the test here, before the loop
        // could index past the shorter list.
        QCOMPARE(got.size(), expected.size());
        for (qsizetype i = 0; i < got.size(); ++i) {
            QCOMPARE(got[i].name, expected[i].name);
            QCOMPARE(got[i].flags, expected[i].flags);
        }
    }

    void specialFolder_data() {
        QTest::addColumn<QString>("flag");
        QTest::addColumn<QStringList>("fallbacks");
        QTest::addColumn<QString>("found"); // empty: none
        QTest::newRow("flag, any case") << "\\archive" << QStringList{} << "Old Mail";
        // INBOX matches the fallback and is listed before Deleted Items, yet the folder that
        // carries the flag is chosen. Fallbacks matter when no folder has the flag.
        QTest::newRow("flag beats an earlier fallback")
            << "\\Trash" << QStringList{"inbox"} << "Deleted Items";
        QTest::newRow("fallback in another case")
            << "\\Junk" << QStringList{"SENT MESSAGES"} << "Sent Messages";
        // inbox is the first fallback, but Old Mail comes earlier in the server's list and wins.
        // The order in which a caller names the fallbacks is no ranking.
        QTest::newRow("fallbacks ranked by LIST order")
            << "\\Junk" << QStringList{"inbox", "old mail"} << "Old Mail";
        QTest::newRow("none") << "\\Drafts" << QStringList{"Entwürfe"} << "";
    }
    void specialFolder() {
        QFETCH(QString, flag);
        QFETCH(QStringList, fallbacks);
        QFETCH(QString, found);
        ScriptedServer server(certs(), ScriptedServer::Security::tls);
        preamble(server);
        server.readLine().send("* LIST (\\HasNoChildren \\Archive) \"/\" \"Old Mail\"\r\n"
                               "* LIST (\\HasNoChildren) \"/\" \"Sent Messages\"\r\n"
                               "* LIST (\\HasNoChildren) \"/\" INBOX\r\n"
                               "* LIST (\\HasNoChildren \\Trash) \"/\" \"Deleted Items\"\r\n"
                               "A3 OK List completed\r\n");
        answerLogout(server, 4);
        route(server);
        const std::optional<QString> got = onWorker([&] {
            IMAP imap(account(), password());
            const auto r = imap.specialFolder(flag, fallbacks);
            imap.logout();
            return r;
        });
        QCOMPARE(got.value_or(QString()), found);
        // Checked as well because value_or() turns a missing folder into an empty string, which
        // alone would look the same as a folder found with an empty name.
        QCOMPARE(got.has_value(), !found.isEmpty());
    }

    void move_data() {
        QTest::addColumn<QByteArray>("caps");
        QTest::addColumn<QList<QByteArray>>("commands");
        // With MOVE a single command does it, even though UIDPLUS is offered too.
        QTest::newRow("MOVE") << QByteArray("IMAP4rev1 MOVE UIDPLUS")
                              << QList<QByteArray>{"A3 UID MOVE 3,5 \"Old \\\"Mail\\\"\""};
        // Without MOVE the messages are copied, flagged as deleted and then expunged by UID, in
        // that order, so nothing is marked before its copy exists.
        QTest::newRow("UIDPLUS only")
            << QByteArray("IMAP4rev1 UIDPLUS")
            << QList<QByteArray>{"A3 UID COPY 3,5 \"Old \\\"Mail\\\"\"",
                                 "A4 UID STORE 3,5 +FLAGS.SILENT (\\Deleted)", "A5 UID EXPUNGE 3,5"};
        // Never a plain EXPUNGE: it would take every other \Deleted message with it.
        QTest::newRow("neither") << QByteArray("IMAP4rev1")
                                 << QList<QByteArray>{"A3 UID COPY 3,5 \"Old \\\"Mail\\\"\"",
                                                      "A4 UID STORE 3,5 +FLAGS.SILENT (\\Deleted)"};
    }
    void move() {
        QFETCH(QByteArray, caps);
        QFETCH(QList<QByteArray>, commands);
        ScriptedServer server(certs(), ScriptedServer::Security::tls);
        preamble(server, caps);
        for (int i = 0; i < commands.size(); ++i)
            server.readLine().send(tag(3 + i) + " OK done\r\n");
        // The commands take tags from A3 on, so LOGOUT comes at 3 plus their number: A4 with MOVE,
        // A6 with UIDPLUS alone, A5 with neither.
        answerLogout(server, 3 + int(commands.size()));
        route(server);
        onWorker([&] {
            IMAP imap(account(), password());
            imap.move({3, 5}, QStringLiteral("Old \"Mail\""));
            imap.logout();
        });
        QTRY_VERIFY(server.finished());
        QCOMPARE(server.received(), sessionLines(commands, 3 + int(commands.size())));
    }

    // When the COPY is refused, the STORE must not follow: it would mark a message as deleted that
    // was never copied. The refusal leaves the session usable, so LOGOUT goes out as A4.
    void moveStopsAtTheFirstRefusal() {
        ScriptedServer server(certs(), ScriptedServer::Security::tls);
        preamble(server, "IMAP4rev1 UIDPLUS");
        server.readLine().send("A3 NO [TRYCREATE] Mailbox doesn't exist: Archive\r\n");
        answerLogout(server, 4);
        route(server);
        const std::optional<MailError> error = mailErrorOf([&] {
            IMAP imap(account(), password());
            // logout() has to run while the client is still alive, so the error is caught here and
            // then passed on to mailErrorOf().
            try {
                imap.move({3}, QStringLiteral("Archive"));
            } catch (const MailError &) {
                imap.logout();
                throw;
            }
        });
        QVERIFY(error);
        // The error holds the server's text without the tag and the NO, but with the response code
        // in brackets.
        QCOMPARE(*error, MailError::server(QStringLiteral("[TRYCREATE] Mailbox doesn't exist: Archive")));
        QTRY_VERIFY(server.finished());
        QCOMPARE(server.received(), sessionLines({"A3 UID COPY 3 \"Archive\""}, 4));
    }

    // Both texts are the status line without its first six characters, "A3 NO " in one case and
    // "A3 BAD" in the other. That is why the second keeps its leading blank, and changing it would
    // change what the user reads.
    void statusTexts_data() {
        QTest::addColumn<QByteArray>("status");
        QTest::addColumn<QString>("text");
        QTest::newRow("NO") << QByteArray("A3 NO Mailbox doesn't exist: Nope")
                            << "Mailbox doesn't exist: Nope";
        QTest::newRow("BAD keeps its blank")
            << QByteArray("A3 BAD Error in IMAP command") << " Error in IMAP command";
    }
    void statusTexts() {
        QFETCH(QByteArray, status);
        QFETCH(QString, text);
        ScriptedServer server(certs(), ScriptedServer::Security::tls);
        preamble(server);
        server.readLine().send(status + "\r\n");
        route(server);
        const std::optional<MailError> error = mailErrorOf([&] {
            IMAP imap(account(), password());
            imap.select(QStringLiteral("Nope"));
        });
        QVERIFY(error);
        QCOMPARE(*error, MailError::server(text));
        QTRY_VERIFY(server.finished());
        QCOMPARE(server.received()[2], QByteArray("A3 SELECT \"Nope\""));
    }

    // The message may be sent once a line starting with + arrives; untagged lines before that are
    // passed over. A tagged refusal in its place gives an error with the whole line, tag and NO
    // included, unlike the errors that statusTexts() checks.
    void append_data() {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("error"); // empty: appended
        QTest::newRow("continuation") << QByteArray("+ Ready for literal data") << "";
        QTest::newRow("untagged news first") << QByteArray("* 4 EXISTS\r\n+ OK") << "";
        QTest::newRow("refused") << QByteArray("A3 NO [OVERQUOTA] Quota exceeded")
                                 << "A3 NO [OVERQUOTA] Quota exceeded";
    }
    void append() {
        QFETCH(QByteArray, answer);
        QFETCH(QString, error);
        const QByteArray message = "Subject: Re: hi\r\n\r\nThanks!\r\n";
        ScriptedServer server(certs(), ScriptedServer::Security::tls);
        preamble(server);
        server.readLine().send(answer + "\r\n");
        // The message has 28 bytes, so the command announces {28}. The client then sends 30,
        // because the CR LF that ends the command line comes after the literal and isn't counted
        // in it.
        if (error.isEmpty())
            server.readBytes(int(message.size()) + 2).send("A3 OK [APPENDUID 1 7] Append completed\r\n");
        // LOGOUT is A4 in both cases, since the message itself takes no tag.
        answerLogout(server, 4);
        route(server);
        const std::optional<MailError> got = mailErrorOf([&] {
            IMAP imap(account(), password());
            try {
                // On success logout() runs after append(), on a refusal in the handler. The
                // server's script expects it either way.
                imap.append(QStringLiteral("Sent"), message);
            } catch (const MailError &) {
                imap.logout();
                throw;
            }
            imap.logout();
        });
        QTRY_VERIFY(server.finished());
        if (error.isEmpty()) {
            QCOMPARE(got, std::nullopt);
            // The announced size and the bytes that follow have to agree, or the server would take
            // part of the message for a command. The message is recorded as one entry, although it
            // contains line breaks.
            QCOMPARE(server.received(),
                     sessionLines({"A3 APPEND \"Sent\" (\\Seen) {" + QByteArray::number(message.size()) + "}",
                                   message + "\r\n"},
                                  4));
        } else {
            QVERIFY(got);
            QCOMPARE(*got, MailError::server(error));
        }
    }

    void lineBreaksAreNeverSent_data() {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("mailbox");
        // If this name were sent as it is, the text after CR LF would reach the server as a
        // command line of its own.
        QTest::newRow("CR LF in a mailbox name") << "pw"
                                                 << "Trash\r\nA4 DELETE INBOX";
        QTest::newRow("lone LF in a mailbox name") << "pw"
                                                   << "Trash\nx";
        // The NUL is joined in as a QChar because a plain C string would end at it.
        QTest::newRow("NUL in a mailbox name") << "pw" << QStringLiteral("Tr") + QChar(0) + "ash";
        // An empty mailbox marks the row that is about the password, where the constructor already
        // throws.
        QTest::newRow("CR in a password") << "pw\r"
                                          << "";
    }
    void lineBreaksAreNeverSent() {
        QFETCH(QString, password);
        QFETCH(QString, mailbox);
        ScriptedServer server(certs(), ScriptedServer::Security::tls);
        if (mailbox.isEmpty()) {
            // No LOGIN line will come, so the script has nothing to read after the greeting.
            server.send("* OK ready\r\n");
        } else {
            preamble(server, "IMAP4rev1 MOVE");
            answerLogout(server, 3);
        }
        route(server);
        QList<std::optional<MailError>> errors;
        const std::optional<MailError> error = mailErrorOf([&] {
            // The local variable hides the helper of the same name, hence the class name in front.
            IMAP imap(account(), TstImapWire::password(password));
            // Each call's error is caught on its own, so that all three are tried on one session.
            // Refusing a name must neither close the connection nor use up a tag: LOGOUT still
            // goes out as A3.
            errors << mailErrorOf([&] { imap.select(mailbox); });
            errors << mailErrorOf([&] { imap.move({1}, mailbox); });
            errors << mailErrorOf([&] { imap.append(mailbox, "x"); });
            imap.logout();
        });
        const MailError refused = MailError::server(QStringLiteral(
            "A mailbox name or password held a line break or NUL character, so it wasn’t sent."));
        if (mailbox.isEmpty()) {
            QCOMPARE(error, refused);
            QVERIFY(server.received().isEmpty());
        } else {
            QCOMPARE(error, std::nullopt);
            QCOMPARE(errors, (QList<std::optional<MailError>>{refused, refused, refused}));
            QTRY_VERIFY(server.finished());
            QCOMPARE(server.received(), sessionLines({}, 3));
        }
    }

    // The server hangs up in place of answering the first LOGOUT, and the second logout() finds
    // the session already over. Neither may throw, so callers can log out without handling errors.
    void logoutIgnoresAServerThatHangsUp() {
        ScriptedServer server(certs(), ScriptedServer::Security::tls);
        preamble(server);
        server.readLine().hangUp();
        route(server);
        const std::optional<MailError> error = mailErrorOf([&] {
            IMAP imap(account(), password());
            imap.logout();
            imap.logout();
        });
        QCOMPARE(error, std::nullopt);
    }

    void oversizedLiteralEndsTheConnection_data() {
        QTest::addColumn<QByteArray>("marker");
        // One byte more than 64 MB, which is 67,108,864.
        QTest::newRow("above the cap") << QByteArray("{67108865}");
        // Too large for any 64-bit integer. It must end the connection like the other one and not
        // wrap to a small size or pass as ordinary text.
        QTest::newRow("beyond 64 bits") << QByteArray("{99999999999999999999}");
    }
    // No byte of the literal follows its marker, so what is tested is how the client takes the
    // announced size.
    void oversizedLiteralEndsTheConnection() {
        QFETCH(QByteArray, marker);
        ScriptedServer server(certs(), ScriptedServer::Security::tls);
        preamble(server);
        server.readLine().send("* 1 FETCH (UID 1 BODY[]<0> " + marker + "\r\n");
        route(server);
        const std::optional<MailError> error = mailErrorOf([&] {
            IMAP imap(account(), password());
            imap.fetch({1});
        });
        QCOMPARE(error, MailError::closed());
    }

    // One command's answer is bounded as a whole, not only line by line: a server that keeps
    // sending untagged data, in bulk or a little at a time, can neither fill memory nor hold
    // the worker for ever.
    void oneAnswerIsBounded_data() {
        QTest::addColumn<QList<QByteArray>>("chunks"); // sent 100 ms apart after the FETCH
        QTest::addColumn<int>("deadlineMs");
        QTest::addColumn<OptError>("error");
        // Must stay equal to the byte bound that oneAnswerIsBounded() sets, as the rows are sized
        // around it.
        const qsizetype bound = 64 * 1024;
        QByteArray flood;
        // A line has 27 bytes, so the loop stops at 2428 lines, 65,556 bytes in all and just past
        // the 65,536 allowed. None of them carries data, so lines that yield no message have to
        // count as well.
        while (flood.size() <= bound)
            flood += "* 1 FETCH (FLAGS (\\Seen))\r\n";
        QTest::newRow("untagged lines past the bytes")
            << QList<QByteArray>{flood} << 10000 << OptError(MailError::closed());
        QByteArray literals;
        // Eight literals of 10,000 bytes make 80,000, past the bound, though each alone is far
        // below it. Literal bytes therefore count towards the answer, not just its lines.
        for (int i = 0; i < 8; ++i)
            literals += "* " + QByteArray::number(i + 1) + " FETCH (UID " + QByteArray::number(i + 1) +
                        " BODY[]<0> {10000}\r\n" + QByteArray(10000, 'x') + ")\r\n";
        QTest::newRow("literals past the bytes")
            << QList<QByteArray>{literals} << 10000 << OptError(MailError::closed());
        QTest::newRow("a trickle past the deadline")
            << QList<QByteArray>(30, "* OK still busy\r\n") << 600 << OptError(MailError::timeout());
        QByteArray under;
        // Five literals make 50,000 bytes and their lines add little, so the answer stays under
        // the bound. Its three chunks also arrive well within the three seconds.
        for (int i = 0; i < 5; ++i)
            under += "* " + QByteArray::number(i + 1) + " FETCH (UID " + QByteArray::number(i + 1) +
                     " BODY[]<0> {10000}\r\n" + QByteArray(10000, 'x') + ")\r\n";
        QTest::newRow("within both") << QList<QByteArray>{under, "* OK nearly\r\n",
                                                          "A3 OK Fetch completed\r\n"}
                                     << 3000 << OptError();
    }
    void oneAnswerIsBounded() {
        QFETCH(QList<QByteArray>, chunks);
        QFETCH(int, deadlineMs);
        QFETCH(OptError, error);
        IMAP::setAnswerBounds(64 * 1024, std::chrono::milliseconds(deadlineMs));
        // The bounds are shared by all clients in the process. Without the guard, a failed check
        // would leave the small ones in force for later tests.
        const auto restore = qScopeGuard([] { IMAP::setAnswerBounds(); });
        ScriptedServer server(certs(), ScriptedServer::Security::tls);
        // This readLine() takes the FETCH, so the chunks belong to that command's answer and not
        // to the login.
        preamble(server).readLine();
        for (const QByteArray &chunk : chunks)
            server.send(chunk).pause(100);
        route(server);
        QElapsedTimer clock;
        // Stays at -1 when fetch() throws, which keeps that apart from a fetch that returns
        // nothing.
        qsizetype fetched = -1;
        const std::optional<MailError> got = mailErrorOf([&] {
            IMAP imap(account(), password());
            // Started after the login, since the deadline applies to one answer and connecting
            // shouldn't count.
            clock.start();
            fetched = imap.fetch({1, 2, 3, 4, 5}).size();
        });
        QCOMPARE(got, error);
        if (!error) QCOMPARE(fetched, 5);
        if (error == MailError::timeout()) {
            // A timeout may come up to 50 ms early, to allow for coarse timers. The upper limit of
            // 1600 ms is well short of the three seconds of the trickle, so a client that merely
            // waits for the server to finish fails here.
            QVERIFY2(clock.elapsed() >= deadlineMs - 50, qPrintable(QString::number(clock.elapsed())));
            QVERIFY2(clock.elapsed() < deadlineMs + 1000, qPrintable(QString::number(clock.elapsed())));
        }
    }

    // The dash stands for no result, because an empty string is a valid one: the last two rows
    // tell a group that took no part from a group that matched nothing.
    void match_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("result"); // "-": none
        // The lower-case uid comes first and matches, so the result is 12 and not 13.
        QTest::newRow("first match, any case") << "* 1 fetch (uid 12 UID 13)"
                                               << "UID (\\d+)"
                                               << "12";
        QTest::newRow("no match") << "* 1 FETCH (FLAGS ())"
                                  << "UID (\\d+)"
                                  << "-";
        // A broken pattern counts as no match and raises no error.
        QTest::newRow("invalid pattern") << "UID 5"
                                         << "UID (\\d+"
                                         << "-";
        // The text matches, but the result is the first group's content, so a pattern without a
        // group gives none.
        QTest::newRow("no group") << "UID 5"
                                  << "UID \\d+"
                                  << "-";
        QTest::newRow("group took no part") << "b"
                                            << "(a)?b"
                                            << "-";
        QTest::newRow("empty group") << "FLAGS ()"
                                     << "FLAGS \\(([^)]*)\\)"
                                     << "";
    }
    void match() {
        QFETCH(QString, text);
        QFETCH(QString, pattern);
        QFETCH(QString, result);
        // The namespace is needed because the test's own name hides the function inside this
        // class.
        const std::optional<QString> got = EmailKit::match(text, pattern);
        if (result == QLatin1String("-")) {
            QCOMPARE(got, std::nullopt);
        } else {
            QVERIFY(got);
            QCOMPARE(*got, result);
        }
    }
};

int main(int argc, char **argv) {
    // Flushes the output at each line, so a run that hangs still shows which tests were done.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QCoreApplication app(argc, argv);
    TstImapWire t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_imap_wire.moc"
