/*
 * Checks LineConn against a scripted server on localhost, over TLS or in plain text: reading lines
 * and counted bytes, writing, time-outs, closing and the STARTTLS upgrade. A connection test
 * queues the server's steps first, takes the port, and then runs the client's blocking calls in a
 * lambda passed to onWorker or mailErrorOf. Results leave the lambda as a return value or through
 * captured variables and are compared afterwards in the test function, because QVERIFY and
 * QCOMPARE return from the function they stand in. The certificates are made once, while the
 * trusted CA is set again before each test.
 */
#include "EmailKit/Transport/LineConn.h"
#include "EmailKit/Transport/MailError.h"
#include "EmailKit/Transport/MailRoutes.h"
#include "OnWorker.h"
#include "ScriptedServer.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>

using namespace EmailKit;
using namespace std::chrono_literals;

class TstLineConn : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString certs() const { return m_dir.path() + QStringLiteral("/tls"); }

private slots:
    // If a check fails here, Qt Test runs none of the test functions; the TLS tests can't do
    // without these certificates.
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        QVERIFY(ScriptedServer::makeCertificates(certs()));
    }

    // Runs before each test function and each data row. One row of refusedConnections drops the
    // test CA, so the trust is built afresh here instead of once in initTestCase.
    void init() {
        MailRoutes::reset();
        QVERIFY(MailRoutes::trustOnly(certs() + QStringLiteral("/ca.crt")));
    }

    // The server sends the chunks with a pause between them; the client reads lines.
    void lines_data() {
        QTest::addColumn<QList<QByteArray>>("chunks");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("one read") << QList<QByteArray>{"* OK ready\r\n"} << QStringList{"* OK ready"};
        QTest::newRow("split line") << QList<QByteArray>{"* OK rea", "dy\r\n"} << QStringList{"* OK ready"};
        // The CR that ends the first read must be held until the next read shows whether an LF
        // follows. Treating it as text, or as a line end of its own, would spoil "one" or put an
        // empty line before "two".
        QTest::newRow("CR and LF in different reads")
            << QList<QByteArray>{"one\r", "\ntwo\r\n"} << QStringList{"one", "two"};
        QTest::newRow("two lines in one read")
            << QList<QByteArray>{"one\r\ntwo\r\n"} << QStringList{"one", "two"};
        QTest::newRow("lone LF is text") << QList<QByteArray>{"a\nb\r\n"} << QStringList{"a\nb"};
        // Only the pair CR LF ends a line. Of the last three bytes, \r\r\n, the first CR is
        // therefore still text, and the line keeps it.
        QTest::newRow("lone CR is text") << QList<QByteArray>{"a\rb\r\r\n"} << QStringList{"a\rb\r"};
        QTest::newRow("empty line") << QList<QByteArray>{"\r\nx\r\n"} << QStringList{"", "x"};
        // 0xC3 opens a two-byte sequence but a space follows, and 0xFF can't occur in UTF-8 at
        // all. Each becomes one U+FFFD, and the characters around them survive.
        QTest::newRow("invalid UTF-8")
            << QList<QByteArray>{"caf\xc3 \xff!\r\n"} << QStringList{QStringLiteral("caf\uFFFD \uFFFD!")};
        // The bytes C3 A9 together are é. Decoding each read by itself would give replacement
        // characters, so the decoding has to wait until the whole line is there.
        QTest::newRow("UTF-8 split between reads")
            << QList<QByteArray>{"caf\xc3", "\xa9\r\n"} << QStringList{QStringLiteral("café")};
    }
    void lines() {
        QFETCH(QList<QByteArray>, chunks);
        QFETCH(QStringList, lines);
        ScriptedServer server(certs(), ScriptedServer::Security::tls);
        // Without the pause two chunks could arrive in one read, and the split rows would no
        // longer test a split.
        for (const QByteArray &chunk : chunks)
            server.send(chunk).pause(40);
        const quint16 port = server.port();
        const QStringList got = onWorker([&] {
            LineConn conn(QStringLiteral("localhost"), port, true);
            QStringList out;
            // Reads just as many lines as the row expects; one more call would find no line to
            // return.
            for (qsizetype i = 0; i < lines.size(); ++i)
                out << conn.readLine();
            conn.close();
            return out;
        });
        QCOMPARE(got, lines);
    }

    void literalsComeFromTheBuffer() {
        // Everything arrives in one read and the server then goes silent: any further wait
        // would end in a timeout instead of the bytes.
        ScriptedServer server(certs(), ScriptedServer::Security::tls);
        server.send("* 1 FETCH (BODY[] {5}\r\nhello)\r\n");
        const quint16 port = server.port();
        const QList<QByteArray> got = onWorker([&] {
            LineConn conn(QStringLiteral("localhost"), port, true);
            conn.setTimeout(2s);
            QList<QByteArray> out;
            // The operands of << are evaluated from left to right, so the chain follows the order
            // of the bytes: the line up to {5}, its five bytes "hello", nothing for a count of
            // zero, then the ")" that closes the reply. If readBytes(0) consumed anything, the
            // last line would come out wrong.
            out << conn.readLine().toUtf8() << conn.readBytes(5) << conn.readBytes(0)
                << conn.readLine().toUtf8();
            return out;
        });
        QCOMPARE(got, (QList<QByteArray>{"* 1 FETCH (BODY[] {5}", "hello", "", ")"}));
    }

    void literalAcrossReads() {
        ScriptedServer server(certs(), ScriptedServer::Security::tls);
        // Ten bytes are announced, four come with the first read and six with the second, so
        // readBytes has to join "0123" and "456789".
        server.send("{10}\r\n0123").pause(40).send("456789\r\n");
        const quint16 port = server.port();
        const QByteArray got = onWorker([&] {
            LineConn conn(QStringLiteral("localhost"), port, true);
            conn.readLine();
            const QByteArray bytes = conn.readBytes(10);
            // The CR LF behind the ten bytes is not part of them and reads as an empty line, which
            // is why the expected value ends with the bar.
            return bytes + '|' + conn.readLine().toUtf8();
        });
        QCOMPARE(got, QByteArray("0123456789|"));
    }

    // The server has no steps queued and sends nothing, so a count of zero must return at once;
    // waiting for data first would run into the time-out.
    void readBytesZeroOnIdleConnection() {
        ScriptedServer server(certs(), ScriptedServer::Security::tls);
        const quint16 port = server.port();
        const QByteArray got = onWorker([&] {
            LineConn conn(QStringLiteral("localhost"), port, true);
            conn.setTimeout(1s);
            return conn.readBytes(0);
        });
        QVERIFY(got.isEmpty());
    }

    void peerClosesMidLine() {
        ScriptedServer server(certs(), ScriptedServer::Security::tls);
        server.send("done\r\npart").pause(40).hangUp();
        const quint16 port = server.port();
        QByteArray left;
        QString first;
        const std::optional<MailError> error = mailErrorOf([&] {
            LineConn conn(QStringLiteral("localhost"), port, true);
            first = conn.readLine();
            // The buffer is read while conn still exists: once the exception leaves the outer
            // lambda the connection is destroyed. The unfinished "part" must still be in the
            // buffer, and not be passed off as a line.
            try {
                conn.readLine();
            } catch (const MailError &) {
                left = conn.buffered();
                throw;
            }
        });
        QCOMPARE(first, QStringLiteral("done"));
        QVERIFY(error);
        QCOMPARE(*error, MailError::closed());
        QCOMPARE(left, QByteArray("part"));
    }

    void silentPeerTimesOut() {
        ScriptedServer server(certs(), ScriptedServer::Security::tls);
        // There is no CR LF, so the client has bytes but no line, and having received something
        // must not count as success.
        server.send("* OK hi");
        const quint16 port = server.port();
        qint64 waited = 0;
        const std::optional<MailError> error = mailErrorOf([&] {
            LineConn conn(QStringLiteral("localhost"), port, true);
            conn.setTimeout(300ms);
            QElapsedTimer clock;
            // Started after the constructor, so the time spent there isn't measured. The lower
            // bound below shows that the read really waited its 300 ms, the upper one leaves a
            // slow machine some room.
            clock.start();
            try {
                conn.readLine();
            } catch (const MailError &) {
                waited = clock.elapsed();
                throw;
            }
        });
        QVERIFY(error);
        QCOMPARE(*error, MailError::timeout());
        QVERIFY2(waited >= 300 && waited < 1500, qPrintable(QString::number(waited)));
    }

    void refusedConnections_data() {
        QTest::addColumn<QString>("certName");
        QTest::addColumn<bool>("trustTestCa");
        QTest::addColumn<bool>("listening");
        QTest::newRow("port refuses") << "server" << true << false;
        QTest::newRow("certificate from an unknown CA") << "server" << false << true;
        QTest::newRow("certificate for another host") << "wrongname" << true << true;
    }
    void refusedConnections() {
        QFETCH(QString, certName);
        QFETCH(bool, trustTestCa);
        QFETCH(bool, listening);
        // Undoes the trust that init has just set up, so the server's certificate comes from a CA
        // the client doesn't know.
        if (!trustTestCa) MailRoutes::reset();
        ScriptedServer server(certs(), ScriptedServer::Security::tls, certName);
        server.send("* OK ready\r\n");
        const quint16 port = server.port();
        // The port was taken before this, since a closed listener no longer has one. The qualified
        // name calls the base class's own close.
        if (!listening) server.QTcpServer::close();
        QTRY_VERIFY(listening || !server.isListening());
        const std::optional<MailError> error = mailErrorOf([&] {
            LineConn conn(QStringLiteral("localhost"), port, true);
            conn.readLine();
        });
        QVERIFY(error);
        // All three causes give the same error with the host's name in it; a caller can't tell a
        // closed port from a bad certificate by it.
        QCOMPARE(*error, MailError::connect(QStringLiteral("localhost")));
    }

    void writes() {
        ScriptedServer server(certs(), ScriptedServer::Security::tls);
        server.readLine().readLine();
        const quint16 port = server.port();
        onWorker([&] {
            LineConn conn(QStringLiteral("localhost"), port, true);
            // The two empty writes must neither fail nor put a byte on the wire. The text is sent
            // as UTF-8, so é arrives as C3 A9, while the byte array goes out as it is.
            conn.write(QString());
            conn.write(QByteArray());
            conn.write(QStringLiteral("héllo\r\n"));
            conn.write(QByteArray("raw\r\n"));
            // Closing directly after the last write must not lose it: the server still has to
            // receive both lines.
            conn.close();
        });
        QTRY_VERIFY(server.finished());
        QCOMPARE(server.received(), (QList<QByteArray>{"h\xc3\xa9llo", "raw"}));
        QVERIFY(server.unread().isEmpty());
    }

    void closedConnectionRefusesWork() {
        ScriptedServer server(certs(), ScriptedServer::Security::tls);
        server.send("* OK ready\r\n");
        const quint16 port = server.port();
        QList<std::optional<MailError>> errors;
        onWorker([&] {
            LineConn conn(QStringLiteral("localhost"), port, true);
            conn.close();
            // A second close must do no harm. Each call below gets its own mailErrorOf, so the
            // first error doesn't keep the read from being tried.
            conn.close();
            errors << mailErrorOf([&] { conn.write("A1 NOOP\r\n"); });
            errors << mailErrorOf([&] { conn.readLine(); });
        });
        QCOMPARE(errors, (QList<std::optional<MailError>>{MailError::closed(), MailError::closed()}));
    }

    void startTlsUpgradesInPlace() {
        ScriptedServer server(certs(), ScriptedServer::Security::plain);
        server.send("220 hello\r\n")
            .readLine()
            .send("220 go ahead\r\n")
            .startTls()
            .readLine()
            .send("250 fine\r\n");
        const quint16 port = server.port();
        const QStringList got = onWorker([&] {
            LineConn conn(QStringLiteral("localhost"), port, false);
            QStringList out{conn.readLine()};
            conn.write("STARTTLS\r\n");
            out << conn.readLine();
            // Called only after the go-ahead has been read; until then both sides still speak
            // plain text, and the server's script switches right after sending that line.
            conn.startTLS();
            conn.write("EHLO halvenor.app\r\n");
            out << conn.readLine();
            return out;
        });
        QCOMPARE(got, (QStringList{"220 hello", "220 go ahead", "250 fine"}));
        QTRY_VERIFY(server.finished());
        QCOMPARE(server.received(), (QList<QByteArray>{"STARTTLS", "EHLO halvenor.app"}));
        // One flag for each received line: STARTTLS came in plain text, EHLO already encrypted.
        QCOMPARE(server.receivedEncrypted(), (QList<bool>{false, true}));
    }

    void startTlsNeverFallsBackToPlainText() {
        // The server ignores the upgrade and keeps talking in plain text.
        ScriptedServer server(certs(), ScriptedServer::Security::plain);
        server.send("220 go ahead\r\n").pause(100).send("250 plain text\r\n");
        const quint16 port = server.port();
        const std::optional<MailError> error = mailErrorOf([&] {
            LineConn conn(QStringLiteral("localhost"), port, false);
            conn.setTimeout(3s);
            conn.readLine();
            conn.startTLS();
            // Whichever of the last two calls fails, the plain "250" line must not be handed out
            // as a reply. The expected error is that of a failed connection, not a time-out.
            conn.readLine();
        });
        QVERIFY(error);
        QCOMPARE(*error, MailError::connect(QStringLiteral("localhost")));
    }

    void endlessLineIsCut() {
        // Streamed as a server sends it, a little ahead of the client: written all at once, the
        // whole line would be encrypted before its first byte left, a silence a loaded machine
        // stretches past the client's time-out.
        ScriptedServer server(certs(), ScriptedServer::Security::tls);
        const QByteArray block(64 * 1024, 'a');
        // The line runs one block, 65536 bytes, past the limit before its CR LF comes, so the
        // client must give up without having seen a line end.
        server.flood(block, LineConn::maxLineBytes + block.size()).send("\r\n");
        const quint16 port = server.port();
        qsizetype kept = -1;
        const std::optional<MailError> error = mailErrorOf([&] {
            LineConn conn(QStringLiteral("localhost"), port, true);
            try {
                conn.readLine();
            } catch (const MailError &) {
                // Starts as -1 above, so a 0 proves that this handler ran and that the oversized
                // line was dropped from the buffer.
                kept = conn.buffered().size();
                throw;
            }
        });
        QVERIFY(error);
        QCOMPARE(*error, MailError::closed());
        QCOMPARE(kept, 0);
    }

    void hugeByteCountIsRefused() {
        ScriptedServer server(certs(), ScriptedServer::Security::tls);
        server.send("{x}\r\n");
        const quint16 port = server.port();
        const std::optional<MailError> error = mailErrorOf([&] {
            LineConn conn(QStringLiteral("localhost"), port, true);
            conn.setTimeout(1s);
            conn.readLine();
            // One byte over the limit. The server sends nothing more, so waiting for the bytes
            // would end in a time-out after a second; the closed error shows that the count itself
            // is refused.
            conn.readBytes(LineConn::maxReadBytes + 1);
        });
        QVERIFY(error);
        QCOMPARE(*error, MailError::closed());
    }

    void writeToAPeerThatDoesNotReadTimesOut() {
        ScriptedServer server(certs(), ScriptedServer::Security::plain);
        server.stopReading();
        const quint16 port = server.port();
        const std::optional<MailError> error = mailErrorOf([&] {
            LineConn conn(QStringLiteral("localhost"), port, false);
            conn.setTimeout(300ms);
            // 64 MiB is far more than the socket buffers are expected to hold, so with a peer that
            // doesn't read the write can't finish and the 300 ms must apply to writing too.
            conn.write(QByteArray(64 * 1024 * 1024, 'x'));
        });
        QVERIFY(error);
        QCOMPARE(*error, MailError::timeout());
    }

    // Needs no server. The first task's value, 42, and the second task's exception must both come
    // out at their co_await; the exception is caught inside the coroutine and its text joined to
    // the number.
    void backgroundPassesValuesAndErrors() {
        const auto run = []() -> QCoro::Task<QString> {
            const int value = co_await Platform::background([] { return 41 + 1; });
            try {
                co_await Platform::background([]() -> int { throw MailError::timeout(); });
            } catch (const MailError &e) {
                co_return QString::number(value) + QLatin1Char(' ') + e.description();
            }
            co_return QStringLiteral("no error");
        };
        QCOMPARE(QCoro::waitFor(run()), QStringLiteral("42 ") + MailError::timeout().description());
    }
};

int main(int argc, char **argv) {
    // Line buffering lets each result line out at once even when stdout is a pipe, where it would
    // otherwise sit in a large buffer and be lost in a crash. It has to be set before the first
    // output.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QCoreApplication app(argc, argv);
    TstLineConn t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_lineconn.moc"
