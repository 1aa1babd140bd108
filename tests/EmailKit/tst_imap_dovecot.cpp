// The IMAP client against real Dovecot servers started by tests/servers/with_dovecot.sh: one
// with Dovecot's own capabilities, one without MOVE, one without MOVE and UIDPLUS.
#include "EmailKit/Transport/IMAP.h"
#include "EmailKit/Transport/MIME.h"
#include "EmailKit/Transport/MailError.h"
#include "EmailKit/Transport/MailRoutes.h"
#include "OnWorker.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTest>
#include <cstdio>

using namespace EmailKit;

// Makes Provider known to Qt's meta-type system, so wrongPassword_data can declare a column of
// that type and QFETCH can read it back.
Q_DECLARE_METATYPE(EmailKit::Provider)

namespace {

// A fresh mailbox per test, so no test sees another's mail.
struct TestUser {
    // The two values the IMAP constructor takes. They stay separate and mutable so that
    // wrongPassword can spoil one and leave the other valid.
    Account account;
    Secret secret;
};

// The size is a lower bound: whole lines are added until it is reached. With a one-digit n a line
// is 68 bytes, so the result overshoots by at most 67. Equal arguments give equal bytes, which
// lets the tests compare fetched mail byte for byte.
QByteArray makeMessage(int n, qsizetype size) {
    QByteArray m = "From: Ms. Reyes <reyes@example.test>\r\n"
                   "To: Ana <ana@example.test>\r\n"
                   "Subject: Note " +
                   QByteArray::number(n) +
                   "\r\n"
                   "Message-ID: <note" +
                   QByteArray::number(n) +
                   "@example.test>\r\n"
                   "Date: Thu, 5 Nov 2026 09:30:00 +0000\r\n"
                   "\r\n";
    // The running number makes each line differ, so a fetch that drops, repeats or reorders a
    // piece can't still compare equal.
    for (int line = 0; m.size() < size; ++line)
        m += "Line " + QByteArray::number(line).rightJustified(5, '0') + " of note " + QByteArray::number(n) +
             ": the quick brown fox jumps over the lazy dog.\r\n";
    return m;
}

// Applied to both sides of a comparison, so it doesn't matter whether the mail store keeps CRLF or
// bare LF. The argument is a copy, and the caller's bytes stay as they were.
QByteArray unixLines(QByteArray bytes) {
    return bytes.replace("\r\n", "\n");
}

} // namespace

// Each test first calls use() to pick a server, then newUser() for an empty mailbox, and then
// holds its IMAP conversation inside onWorker or mailErrorOf. The conversation only collects
// values; the checks come after it, because QVERIFY and QCOMPARE return from the function they
// stand in, and in a lambda would end just the lambda. The ports and the user counter are shared
// by all the tests.
class TstImapDovecot : public QObject {
    Q_OBJECT

    enum class Server { full, nomove, bare };
    QHash<Server, int> m_ports;
    int m_userCount = 0;
    QString m_serverDir;
    // Users handed out so far. One counter serves all three servers and is never reset, so a name
    // isn't reused even on another server.
    int m_users = 0;

    // The IMAP constructor gets no host or port, so the server has to be chosen before the client
    // is built. The provider must be the one the test's account carries, or the redirect applies
    // to a different provider.
    void use(Server server, Provider provider = Provider::gmail) {
        MailRoutes::redirectImap(provider, QStringLiteral("localhost"), m_ports.value(server));
    }

    // The fixture made users user1 … userN; each test takes the next one.
    TestUser newUser(Provider provider = Provider::gmail) {
        // Each call takes one user, and so does each data row: a full run needs 16, three each for
        // wrongPassword, capabilities and move and one for each of the other seven tests. A new
        // test or row raises that number. Stopping here keeps a shortage from looking like a
        // failed login.
        if (++m_users > m_userCount) qFatal("the Dovecot fixture has too few users");
        const QString name = QStringLiteral("user%1@example.test").arg(m_users);
        const QString password = QStringLiteral("pw-%1-\"quoted\\").arg(m_users);
        return {Account{QUuid::createUuid(), provider, name, QStringLiteral("Test")},
                Secret{password, std::nullopt}};
    }

    QString maildir(Server server, const TestUser &user) const {
        static const QHash<Server, QString> names{
            {Server::full, "full"}, {Server::nomove, "nomove"}, {Server::bare, "bare"}};
        return m_serverDir + QLatin1Char('/') + names[server] + QStringLiteral("/mail/") +
               user.account.email + QStringLiteral("/Maildir");
    }

    // Appends the messages to INBOX as unread mail and returns their UIDs.
    static QList<quint32> seed(IMAP &imap, const QList<QByteArray> &messages) {
        for (const QByteArray &m : messages)
            imap.append(QStringLiteral("INBOX"), m);
        // UID STORE and the search work on the selected mailbox, while append names its own, so
        // the inbox is opened only now.
        imap.select();
        // append files mail as read, as appendFilesAReadCopy checks, so the flag is taken off
        // again. The range 1:* touches the whole mailbox, which is fine only because the user is
        // fresh.
        imap.command(QStringLiteral("UID STORE 1:* -FLAGS.SILENT (\\Seen)"));
        // Starting a day back keeps a run around midnight from missing its own messages.
        return imap.searchSince(QDateTime::currentDateTime().addDays(-1));
    }

    // UID → flags of every message in the selected mailbox.
    static QMap<quint32, QString> flagsOf(IMAP &imap) {
        // A QMap keeps its keys sorted, so the tests can compare keys() with a plain ascending
        // list.
        QMap<quint32, QString> out;
        for (const IMAP::Response &r :
             imap.command(QStringLiteral("UID FETCH 1:* (UID FLAGS)"), QStringLiteral("FETCH"))) {
            // UID and FLAGS are matched separately because a server may send them in either order.
            const auto uid = match(r.text, QStringLiteral("UID (\\d+)"));
            // The pattern also accepts an empty list, as in FLAGS ().
            const auto flags = match(r.text, QStringLiteral("FLAGS \\(([^)]*)\\)"));
            if (uid && flags) out.insert(uid->toUInt(), *flags);
        }
        return out;
    }

private slots:
    void initTestCase() {
        const QString ca = qEnvironmentVariable("IW_TEST_CA_FILE");
        // A variable that is unset or not a number reads as 0, which the check below relies on for
        // the user count and the ports.
        m_userCount = qEnvironmentVariableIntValue("IW_TEST_IMAP_USERS");
        m_serverDir = qEnvironmentVariable("IW_TEST_IMAP_DIR");
        m_ports = {{Server::full, qEnvironmentVariableIntValue("IW_TEST_IMAP_PORT")},
                   {Server::nomove, qEnvironmentVariableIntValue("IW_TEST_IMAP_PORT_NOMOVE")},
                   {Server::bare, qEnvironmentVariableIntValue("IW_TEST_IMAP_PORT_BARE")}};
        // When initTestCase fails, QTest runs none of the tests, so a run without the fixture ends
        // with this one hint.
        QVERIFY2(m_userCount > 0 && !m_serverDir.isEmpty() && !m_ports.values().contains(0),
                 "run through tests/servers/with_dovecot.sh");
        QVERIFY(MailRoutes::trustOnly(ca));
    }

    void wrongPassword_data() {
        QTest::addColumn<Provider>("provider");
        QTest::addColumn<bool>("knownUser");
        QTest::newRow("Gmail") << Provider::gmail << true;
        QTest::newRow("iCloud Mail") << Provider::icloud << true;
        // This row keeps the right password and changes the name, the reverse of the other two.
        QTest::newRow("unknown user, Yahoo") << Provider::yahoo << false;
    }
    void wrongPassword() {
        QFETCH(Provider, provider);
        QFETCH(bool, knownUser);
        use(Server::full, provider);
        TestUser user = newUser(provider);
        if (knownUser)
            user.secret.password = QStringLiteral("not the password");
        else
            user.account.email = QStringLiteral("nobody-here@example.test");
        // Building the client is enough to log in: the refusal comes out of the constructor, with
        // no command sent.
        const std::optional<MailError> error = mailErrorOf([&] { IMAP imap(user.account, user.secret); });
        QVERIFY(error);
        // An unknown name must give the same error as a wrong password, carrying the label of the
        // provider in use.
        QCOMPARE(*error, MailError::auth(label(provider)));
    }

    void capabilities_data() {
        // The server travels as an int, since the private enum has no meta-type declaration, and
        // is cast back when the test calls use().
        QTest::addColumn<int>("server");
        QTest::addColumn<bool>("move");
        QTest::addColumn<bool>("uidplus");
        QTest::newRow("full") << int(Server::full) << true << true;
        QTest::newRow("no MOVE") << int(Server::nomove) << false << true;
        QTest::newRow("neither") << int(Server::bare) << false << false;
    }
    void capabilities() {
        QFETCH(int, server);
        QFETCH(bool, move);
        QFETCH(bool, uidplus);
        use(Server(server));
        const TestUser user = newUser();
        const QSet<QString> caps = onWorker([&] {
            IMAP imap(user.account, user.secret);
            const QSet<QString> c = imap.capabilities();
            imap.logout();
            return c;
        });
        // Servers announce this as IMAP4rev1; the capitals here require capabilities() to fold
        // names to upper case.
        QVERIFY(caps.contains(QStringLiteral("IMAP4REV1")));
        QCOMPARE(caps.contains(QStringLiteral("MOVE")), move);
        QCOMPARE(caps.contains(QStringLiteral("UIDPLUS")), uidplus);
    }

    void searchSince() {
        use(Server::full);
        const TestUser user = newUser();
        const auto [seeded, recent, future] = onWorker([&] {
            IMAP imap(user.account, user.secret);
            const QList<quint32> s =
                seed(imap, {makeMessage(1, 500), makeMessage(2, 500), makeMessage(3, 500)});
            const QDateTime now = QDateTime::currentDateTime();
            // IMAP date searches compare whole days and ignore the time, so the empty search
            // starts two days ahead to leave room for time zones.
            const auto r =
                std::make_tuple(s, imap.searchSince(now.addDays(-1)), imap.searchSince(now.addDays(2)));
            imap.logout();
            return r;
        });
        // A fresh mailbox numbers its mail from 1 in the order of appending. Other tests count on
        // this when they name UIDs 1, 2 and 3 directly.
        QCOMPARE(seeded, (QList<quint32>{1, 2, 3}));
        QCOMPARE(recent, seeded);
        QVERIFY(future.isEmpty());
    }

    void fetchHonoursTheLimitAndLeavesMailUnread() {
        use(Server::full);
        const TestUser user = newUser();
        // The second comes from a mailing list: its header fetch must say so to the bulk rule.
        const QList<QByteArray> messages{makeMessage(1, 2000),
                                         "List-Id: Room 12 <room12.lists.example.test>\r\n" +
                                             makeMessage(2, 100 * 1024)};
        struct Seen {
            QList<IMAP::Message> fetched;
            QList<IMAP::Message> small;
            QList<IMAP::Header> headers;
            QMap<quint32, QString> flagsAfter;
        };
        const Seen seen = onWorker([&] {
            Seen s;
            {
                // The inner scope ends this connection before the next one opens. The flags are
                // then read in a new session, so they show what the server stored.
                IMAP imap(user.account, user.secret);
                const QList<quint32> uids = seed(imap, messages);
                s.fetched = imap.fetch(uids);
                s.small = imap.fetch(uids, 100);
                s.headers = imap.fetchHeaders(uids);
                imap.logout();
            }
            IMAP again(user.account, user.secret);
            again.select();
            s.flagsAfter = flagsOf(again);
            again.logout();
            return s;
        });
        QCOMPARE(seen.fetched.size(), 2);
        QCOMPARE(seen.fetched[0].uid, 1u);
        QCOMPARE(seen.fetched[0].data, messages[0]);
        QCOMPARE(seen.fetched[1].uid, 2u);
        // The second message is a little over 102400 bytes. It has to stay longer than the default
        // limit, or nothing is cut and this check fails.
        QCOMPARE(seen.fetched[1].data.size(), IMAP::defaultFetchLimit);
        QCOMPARE(seen.fetched[1].data, messages[1].left(IMAP::defaultFetchLimit));
        QVERIFY(!seen.fetched[0].flags.contains(QStringLiteral("\\Seen")));
        QCOMPARE(seen.small.size(), 2);
        // The limit counts from the start of the raw message, so the 100 bytes include headers.
        QCOMPARE(seen.small[1].data, messages[1].left(100));
        QCOMPARE(seen.headers.size(), 2);
        QVERIFY(seen.headers[1].data.contains("Subject: Note 2\r\n"));
        QVERIFY(seen.headers[1].data.contains("Message-ID: <note2@example.test>"));
        // The header fetch returns chosen fields, not the whole header block.
        QVERIFY(!seen.headers[1].data.contains("To:"));
        QVERIFY(!MIME::message(seen.headers[0].data, user.account.id, 1).isBulk);
        // Only the second message has a List-Id, so this fails if the header fetch stops asking
        // for that field.
        QVERIFY(MIME::message(seen.headers[1].data, user.account.id, 2).isBulk);
        QCOMPARE(seen.flagsAfter.keys(), (QList<quint32>{1, 2}));
        // A plain IMAP body fetch marks mail as read on the server, and this catches a fetch that
        // does so.
        for (const QString &flags : seen.flagsAfter)
            QVERIFY2(!flags.contains(QStringLiteral("\\Seen")), qPrintable(flags));
    }

    void addFlag() {
        use(Server::full);
        const TestUser user = newUser();
        const QMap<quint32, QString> flags = onWorker([&] {
            IMAP imap(user.account, user.secret);
            seed(imap, {makeMessage(1, 300), makeMessage(2, 300)});
            // Message 1 is left alone to show that the flag reaches just the UID given.
            imap.addFlag(2, QStringLiteral("\\Answered"));
            const auto f = flagsOf(imap);
            imap.logout();
            return f;
        });
        QCOMPARE(flags.keys(), (QList<quint32>{1, 2}));
        QVERIFY(!flags.value(1).contains(QStringLiteral("\\Answered")));
        QVERIFY2(flags.value(2).contains(QStringLiteral("\\Answered")), qPrintable(flags.value(2)));
    }

    void move_data() {
        QTest::addColumn<int>("server");
        QTest::addColumn<QList<quint32>>("inboxAfter");
        QTest::newRow("MOVE") << int(Server::full) << QList<quint32>{2, 3};
        QTest::newRow("COPY, UID EXPUNGE") << int(Server::nomove) << QList<quint32>{2, 3};
        // Without UIDPLUS the moved message stays behind flagged \Deleted.
        QTest::newRow("COPY, no expunge") << int(Server::bare) << QList<quint32>{1, 2, 3};
    }
    void move() {
        QFETCH(int, server);
        QFETCH(QList<quint32>, inboxAfter);
        use(Server(server));
        const TestUser user = newUser();
        const QList<QByteArray> messages{makeMessage(1, 800), makeMessage(2, 800), makeMessage(3, 800)};
        struct After {
            QMap<quint32, QString> inbox;
            QList<IMAP::Message> archive;
        };
        const After after = onWorker([&] {
            IMAP imap(user.account, user.secret);
            seed(imap, messages);
            // Someone else's deleted-but-not-expunged message must survive the move.
            imap.command(QStringLiteral("UID STORE 3 +FLAGS.SILENT (\\Deleted)"));
            imap.move({1}, QStringLiteral("Archive"));
            After a;
            a.inbox = flagsOf(imap);
            // Searching and fetching act on the selected mailbox, so the inbox flags had to be
            // read before this switch.
            imap.select(QStringLiteral("Archive"));
            a.archive = imap.fetch(imap.searchSince(QDateTime::currentDateTime().addDays(-1)));
            imap.logout();
            return a;
        });
        // Message 3 is expected in every row, although it is flagged \Deleted: a plain EXPUNGE
        // would remove it together with message 1.
        QCOMPARE(after.inbox.keys(), inboxAfter);
        QVERIFY(after.inbox.value(3).contains(QStringLiteral("\\Deleted")));
        QVERIFY(!after.inbox.value(2).contains(QStringLiteral("\\Deleted")));
        if (inboxAfter.contains(1)) QVERIFY(after.inbox.value(1).contains(QStringLiteral("\\Deleted")));
        QCOMPARE(after.archive.size(), 1);
        QCOMPARE(after.archive[0].data, messages[0]);
    }

    void appendFilesAReadCopy() {
        use(Server::full);
        const TestUser user = newUser();
        const QByteArray message = makeMessage(7, 4000);
        const QList<IMAP::Message> sent = onWorker([&] {
            IMAP imap(user.account, user.secret);
            // The inbox is selected while the copy goes to Sent, so append must work on a mailbox
            // that isn't open.
            imap.select();
            imap.append(QStringLiteral("Sent"), message);
            imap.select(QStringLiteral("Sent"));
            const auto r = imap.fetch(imap.searchSince(QDateTime::currentDateTime().addDays(-1)));
            imap.logout();
            return r;
        });
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent[0].data, message);
        QVERIFY(sent[0].flags.contains(QStringLiteral("\\Seen")));
        // And on the server's disk, as its own file with the seen flag in its name.
        QStringList files;
        // The Maildir++ layout keeps a folder as a dot-prefixed directory inside the user's
        // Maildir.
        QDirIterator it(maildir(Server::full, user) + QStringLiteral("/.Sent"), QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            // Delivered mail lies in cur or new; Dovecot's own index and list files beside them
            // must not be counted.
            if (path.contains(QStringLiteral("/cur/")) || path.contains(QStringLiteral("/new/")))
                files << path;
        }
        QCOMPARE(files.size(), 1);
        // Maildir puts flags after ":2," in the file name, with S for seen. Letters may come
        // before it, so both ":2,S" and ":2,RS" match.
        QVERIFY2(QRegularExpression(QStringLiteral(":2,[A-Z]*S")).match(files[0]).hasMatch(),
                 qPrintable(files[0]));
        QFile f(files[0]);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(unixLines(f.readAll()), unixLines(message));
    }

    void specialFolders() {
        use(Server::full);
        const TestUser user = newUser();
        struct Found {
            std::optional<QString> sent, trash, archive, byName, none;
            QList<IMAP::Folder> all;
        };
        const Found found = onWorker([&] {
            IMAP imap(user.account, user.secret);
            // The name holds quotes, so it is escaped by IMAP::quoted before it goes into a raw
            // command.
            imap.command(QStringLiteral("CREATE ") + IMAP::quoted(QStringLiteral("Old \"Stuff\"")));
            Found f;
            f.sent = imap.specialFolder(QStringLiteral("\\Sent"), {});
            // INBOX exists too, so getting Trash shows that the server's attribute wins over the
            // fallback names.
            f.trash = imap.specialFolder(QStringLiteral("\\Trash"), {QStringLiteral("INBOX")});
            // The lower-case attribute must still find the archive folder.
            f.archive = imap.specialFolder(QStringLiteral("\\archive"), {});
            // No folder carries \Junk, so the fallback name decides. It matches regardless of
            // case, and the result has the server's spelling.
            f.byName = imap.specialFolder(QStringLiteral("\\Junk"), {QStringLiteral("old \"STUFF\"")});
            f.none = imap.specialFolder(QStringLiteral("\\Drafts"), {QStringLiteral("Drafts")});
            f.all = imap.folders();
            imap.logout();
            return f;
        });
        QCOMPARE(found.sent, QStringLiteral("Sent"));
        QCOMPARE(found.trash, QStringLiteral("Trash"));
        QCOMPARE(found.archive, QStringLiteral("Archive"));
        QCOMPARE(found.byName, QStringLiteral("Old \"Stuff\""));
        QCOMPARE(found.none, std::nullopt);
        QStringList names;
        for (const IMAP::Folder &f : found.all)
            names << f.name;
        // Sorted because the server may list folders in any order.
        names.sort();
        QCOMPARE(names, (QStringList{"Archive", "INBOX", "Old \"Stuff\"", "Sent", "Trash"}));
    }

    void refusalsCarryTheServersText() {
        use(Server::full);
        const TestUser user = newUser();
        const std::optional<MailError> error = mailErrorOf([&] {
            IMAP imap(user.account, user.secret);
            imap.select(QStringLiteral("No Such Box"));
        });
        QVERIFY(error);
        QCOMPARE(error->kind(), MailError::Kind::server);
        // The wording is Dovecot's own, so this shows that the server's reason reaches the error
        // text unchanged.
        QVERIFY2(error->text().contains(QStringLiteral("Mailbox doesn't exist: No Such Box")),
                 qPrintable(error->text()));
    }

    void nothingFollowsLogout() {
        use(Server::full);
        const TestUser user = newUser();
        const std::optional<MailError> error = mailErrorOf([&] {
            IMAP imap(user.account, user.secret);
            imap.logout();
            imap.select();
        });
        // No error at all would leave the optional empty and fail this comparison too, so it needs
        // no separate check.
        QCOMPARE(error, MailError::closed());
    }
};

int main(int argc, char **argv) {
    // Line buffering has to be set before the first output. Without it, output to a pipe is held
    // back, and lines still in the buffer are lost if qFatal aborts the run.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QCoreApplication app(argc, argv);
    TstImapDovecot t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_imap_dovecot.moc"
