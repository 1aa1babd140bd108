// The socket-free line connection the IMAP and SMTP fuzz targets run on, and the seed sessions:
// they must reach the end of a whole dialogue, or the fuzzers would start from a refusal.
#include "EmailKit/Transport/IMAP.h"
#include "EmailKit/Transport/LineConn.h"
#include "EmailKit/Transport/MailError.h"
#include "EmailKit/Transport/SMTP.h"

#include <QFile>
#include <QTest>

using namespace EmailKit;

namespace {

// A seed without its first byte (the target's choice of login and connection).
QByteArray seed(const QString &name) {
    QFile f(QStringLiteral(HVN_FIXTURES "/../fuzz/seeds/") + name);
    // A missing seed ends the whole run here, since an empty session would look like a server that
    // hung up at once.
    if (!f.open(QIODevice::ReadOnly)) qFatal("missing seed %s", qPrintable(name));
    return f.readAll().mid(1);
}

const Account account{.provider = Provider::gmail, .email = QStringLiteral("student@example.org")};

// Runs `step` and gives the kind of the MailError it throws. Other exception types pass through,
// and a step that returns normally aborts the run, so a caller never compares a made-up kind.
MailError::Kind failure(const std::function<void()> &step) {
    try {
        step();
    } catch (const MailError &e) {
        return e.kind();
    }
    qFatal("no MailError");
}

} // namespace

class TstReplayConn : public QObject {
    Q_OBJECT
private slots:
    void readsThenHangsUp() {
        // No line end follows the three bytes after {3}, so readBytes(3) has to stop exactly
        // before "two".
        LineConn conn(QByteArrayLiteral("one\r\n{3}\r\nabctwo\r\nlast without end"));
        QCOMPARE(conn.readLine(), QStringLiteral("one"));
        QCOMPARE(conn.readLine(), QStringLiteral("{3}"));
        QCOMPARE(conn.readBytes(3), QByteArrayLiteral("abc"));
        // Neither writing nor the TLS switch may disturb the input: the next line read is still
        // "two".
        conn.write("dropped\r\n");
        conn.startTLS();
        QCOMPARE(conn.readLine(), QStringLiteral("two"));
        // 16 bytes without a line end remain. Both this readLine() and the request for 100 bytes
        // must throw and consume nothing, which the following read of "last" proves.
        QCOMPARE(failure([&] { conn.readLine(); }), MailError::Kind::closed);
        QCOMPARE(failure([&] { conn.readBytes(100); }), MailError::Kind::closed);
        QCOMPARE(conn.readBytes(4), QByteArrayLiteral("last"));
        conn.close();
        QCOMPARE(failure([&] { conn.write("late\r\n"); }), MailError::Kind::closed);
    }

    void imapSeedSession() {
        // The replies are a fixed stream handed out in order whatever the client writes, so the
        // calls below must keep the order in which the seed answers them.
        IMAP imap(std::make_unique<LineConn>(seed(QStringLiteral("imap/session.txt"))), account,
                  Secret{.password = QStringLiteral("pw")});
        QVERIFY(imap.capabilities().contains(QStringLiteral("UIDPLUS")));
        imap.select();
        QCOMPARE(imap.searchSince(QDateTime(QDate(2026, 11, 1), QTime(12, 0))), (QList<quint32>{1, 2, 3}));
        const QList<IMAP::Message> messages = imap.fetch({1});
        QCOMPARE(messages.size(), 1);
        // A failed QCOMPARE returns from the test, so the size check above guards this index.
        QVERIFY(messages[0].data.startsWith("Subject: one"));
        QCOMPARE(imap.fetchHeaders({1}).size(), 1);
        const QList<IMAP::Folder> folders = imap.folders();
        QCOMPARE(folders.size(), 3);
        QCOMPARE(folders[1].name, QStringLiteral("Spam \"x\""));
        QCOMPARE(folders[2].name, QStringLiteral("Notes"));
        QCOMPARE(imap.specialFolder(QStringLiteral("\\Junk"), {}), QStringLiteral("Junk"));
        // These last steps give nothing to compare; they pass by not throwing.
        imap.move({4}, QStringLiteral("Archive"));
        imap.addFlag(6, QStringLiteral("\\Flagged"));
        imap.append(QStringLiteral("Sent"), "Subject: hi\r\n\r\nbody");
        imap.logout();
    }

    void smtpSeedSessions_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("tls");
        QTest::addColumn<bool>("token");
        QTest::addColumn<int>("recipients");
        // An int rather than a Kind, so that -1 can stand beside the cast enum values.
        QTest::addColumn<int>("error"); // -1: sent
        QTest::newRow("implicit TLS") << "smtp/implicit-tls.txt" << true << false << 2 << -1;
        QTest::newRow("STARTTLS, token") << "smtp/starttls.txt" << false << true << 2 << -1;
        QTest::newRow("login only") << "smtp/login-only.txt" << true << false << 0 << -1;
        QTest::newRow("refused login")
            << "smtp/auth-refused.txt" << true << false << 0 << int(MailError::Kind::auth);
    }
    void smtpSeedSessions() {
        QFETCH(QString, name);
        QFETCH(bool, tls);
        QFETCH(bool, token);
        QFETCH(int, recipients);
        QFETCH(int, error);
        LineConn conn(seed(name));
        const Secret secret =
            token ? Secret{.accessToken = QStringLiteral("t")} : Secret{.password = QStringLiteral("p")};
        // 2 keeps both addresses, 0 gives an empty list.
        const QStringList to =
            QStringList{QStringLiteral("a@example.org"), QStringLiteral("b@example.org")}.mid(0, recipients);
        // Deferred in a lambda so that failure() can run it inside its try block.
        const auto send = [&] { SMTP::send(conn, tls, account, secret, to, "Subject: hi\r\n\r\nbody"); };
        // Called bare, a MailError escapes and fails the row.
        if (error < 0)
            send();
        else
            QCOMPARE(int(failure(send)), error);
    }
};

QTEST_GUILESS_MAIN(TstReplayConn)
#include "tst_replay_conn.moc"
