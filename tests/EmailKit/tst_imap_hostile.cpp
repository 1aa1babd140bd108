// The IMAP client against hostile servers that stay within one answer's bounds or just past them:
// floods of responses the command never asked for, copies of what it did ask for, a literal no
// memory holds, a drip, lines of tens of megabytes. Each run ends as it must and the process's
// peak memory stays under 300 MB.
#include "EmailKit/Transport/IMAP.h"
#include "EmailKit/Transport/LineConn.h"
#include "EmailKit/Transport/MailError.h"
#include "OnWorker.h"
#include "Platform/PeakMemory.h"
#include "ScriptedServer.h"

#include <QElapsedTimer>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <malloc.h>

using namespace EmailKit;

using OptError = std::optional<EmailKit::MailError>;
// QTest data columns and QFETCH work on metatypes, so the optional error has to be declared as
// one. A default-built OptError in a row stands for a call that must succeed.
Q_DECLARE_METATYPE(OptError)

namespace {

constexpr qint64 peakLimit = 300 * 1024 * 1024;
// Given to flood() as the byte count. Being negative, it can't be mistaken for a real total.
constexpr qint64 untilHangUp = -1;

} // namespace

// One data-driven test does all the work. A row scripts what follows the login as head, repeated
// unit and tail; one client call runs against it, then its error and the process's peak memory are
// checked.
class TstImapHostile : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

private slots:
    // A failure here makes QtTest skip the rows, so none of them passes on a peak that couldn't be
    // read or reset.
    void initTestCase() { QVERIFY(PeakMemory::resetPeak() && PeakMemory::peak() > 0); }

    // LOGIN and CAPABILITY use up A1 and A2, so the call under test is A3. The rows that must
    // succeed therefore end their tail with an A3 status line, while the others never complete the
    // command.
    void hostileAnswers_data() {
        QTest::addColumn<QString>("call");    // fetch, search or folders
        QTest::addColumn<QByteArray>("head"); // sent first
        QTest::addColumn<QByteArray>("unit"); // then again and again
        QTest::addColumn<qint64>("bytes");    // of units in all
        QTest::addColumn<int>("pauseMs");     // before each unit
        QTest::addColumn<QByteArray>("tail"); // sent last
        QTest::addColumn<int>("deadlineMs");  // of the answer; 0: the real one
        QTest::addColumn<OptError>("error");
        const OptError closed = MailError::closed();
        const qint64 mb = 1024 * 1024;

        // The unit is empty, so there is no flood: the marker announces about 931 GB and no byte
        // of it follows. The number alone must not turn into an allocation.
        QTest::newRow("a literal of {999999999999}")
            << "fetch" << QByteArray("* 1 FETCH (UID 1 BODY[]<0> {999999999999}\r\n") << QByteArray() << 0ll
            << 0 << QByteArray() << 0 << closed;
        QTest::newRow("endless status lines") << "fetch" << QByteArray() << QByteArray("* 1 EXISTS\r\n")
                                              << untilHangUp << 0 << QByteArray() << 0 << closed;
        QTest::newRow("endless FETCH lines without data")
            << "fetch" << QByteArray() << QByteArray("* 1 FETCH (FLAGS (\\Seen))\r\n") << untilHangUp << 0
            << QByteArray() << 0 << closed;
        // UID 1 is among the UIDs asked for, so the first copy is wanted and the repeats are not.
        QTest::newRow("endless copies of a message asked for")
            << "fetch" << QByteArray() << QByteArray("* 1 FETCH (UID 1 BODY[]<0> {5}\r\nhello)\r\n")
            << untilHangUp << 0 << QByteArray() << 0 << closed;
        QTest::newRow("endless 1 KB lines")
            << "fetch" << QByteArray() << "* OK " + QByteArray(1019, 'a') + "\r\n"
            << untilHangUp << 0 << QByteArray() << 0 << closed;
        QTest::newRow("endless search results")
            << "search" << QByteArray() << "* SEARCH" + QByteArray(" 7").repeated(500) + "\r\n"
            << untilHangUp << 0 << QByteArray() << 0 << closed;
        QTest::newRow("endless folders") << "folders" << QByteArray() << QByteArray("* LIST () \"/\" Box\r\n")
                                         << untilHangUp << 0 << QByteArray() << 0 << closed;
        // With 50 ms before each line, about twelve fit into the 600 ms. No single wait is long,
        // so just a limit on the whole answer can end this.
        QTest::newRow("a drip") << "fetch" << QByteArray() << QByteArray("* OK still busy\r\n") << untilHangUp
                                << 50 << QByteArray() << 600 << OptError(MailError::timeout());
        // The line never ends: 1600 units of 64 KB without a line break. Together with the two 60
        // MB rows below, this places the longest accepted line between 60 and 100 MB.
        QTest::newRow("a 100 MB line") << "fetch" << QByteArray("* OK ") << QByteArray(64 * 1024, 'a')
                                       << 100 * mb << 0 << QByteArray() << 0 << closed;
        // At two bytes a number this makes 31,457,280 results, which take 120 MB as quint32
        // besides the line itself. The answer is well formed, so it must succeed within the same
        // peak.
        QTest::newRow("a 60 MB search line")
            << "search" << QByteArray("* SEARCH") << QByteArray(" 7").repeated(32 * 1024) << 60 * mb << 0
            << QByteArray("\r\nA3 OK done\r\n") << 0 << OptError();
        QTest::newRow("a 60 MB line of flags for a message asked for")
            << "fetch" << QByteArray("* 1 FETCH (UID 1 FLAGS (") << QByteArray("\\Seen ").repeated(10 * 1024)
            << 60 * mb << 0 << QByteArray(") BODY[]<0> {5}\r\nhello)\r\nA3 OK done\r\n") << 0 << OptError();
    }
    void hostileAnswers() {
        QFETCH(QString, call);
        QFETCH(QByteArray, head);
        QFETCH(QByteArray, unit);
        QFETCH(qint64, bytes);
        QFETCH(int, pauseMs);
        QFETCH(QByteArray, tail);
        QFETCH(int, deadlineMs);
        QFETCH(OptError, error);
        // The bounds are static and outlive the client, so the guard puts them back even when a
        // failed check returns early.
        if (deadlineMs > 0)
            IMAP::setAnswerBounds(IMAP::maxAnswerBytes, std::chrono::milliseconds(deadlineMs));
        const auto restore = qScopeGuard([] { IMAP::setAnswerBounds(); });

        ScriptedServer server(m_dir.path(), ScriptedServer::Security::plain);
        // The last readLine() takes the A3 command, so the hostile part starts once the client is
        // waiting for that answer.
        server.send("* OK ready\r\n")
            .readLine()
            .send("A1 OK Logged in\r\n")
            .readLine()
            .send("* CAPABILITY IMAP4rev1\r\nA2 OK done\r\n")
            .readLine();
        if (!head.isEmpty()) server.send(head);
        if (!unit.isEmpty()) server.flood(unit, bytes, pauseMs);
        if (!tail.isEmpty()) server.send(tail);
        const quint16 port = server.port();

        // Memory freed by earlier rows goes back to the system before the peak is reset. Otherwise
        // those pages would count towards this row.
        malloc_trim(0);
        QVERIFY(PeakMemory::resetPeak());
        const qint64 idle = PeakMemory::resident();
        QElapsedTimer clock;
        clock.start();
        // The constructor logs in, so it belongs inside the lambda: a failed login then shows up
        // as the row's error too.
        const std::optional<MailError> got = mailErrorOf([&] {
            IMAP imap(std::make_unique<LineConn>(QStringLiteral("localhost"), port, false),
                      Account{QUuid::createUuid(), Provider::gmail, QStringLiteral("ana@gmail.com"),
                              QStringLiteral("Ana")},
                      Secret{QStringLiteral("pw"), std::nullopt});
            if (call == QLatin1String("fetch"))
                imap.fetch({1, 2, 3});
            else if (call == QLatin1String("search"))
                imap.searchSince(QDateTime::currentDateTime());
            else
                imap.folders();
        });
        const qint64 peak = PeakMemory::peak();
        // Printed ahead of the checks, so a failing row still reports its figures.
        qInfo("%s: idle %lld MB, peak %lld MB, %lld ms", QTest::currentDataTag(), PeakMemory::megabytes(idle),
              PeakMemory::megabytes(peak), qint64(clock.elapsed()));
        QCOMPARE(got, error);
        if (PeakMemory::measurable)
            QVERIFY2(peak < peakLimit,
                     qPrintable(QStringLiteral("peak %1 MB").arg(PeakMemory::megabytes(peak))));
    }
};

int main(int argc, char **argv) {
    // Line buffering makes results appear as they come, even when stdout is a pipe.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QCoreApplication app(argc, argv);
    TstImapHostile t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_imap_hostile.moc"
