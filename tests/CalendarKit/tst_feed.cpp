// The calendar feed end to end: downloads from an HTTPS server on loopback that trusts only a test
// CA made for this run, the link in a real keyring (gnome-keyring on a private bus), the sync
// rules, the timer and the wake from sleep (a stand-in logind on the private system bus). Runs
// inside tests/servers/keyring-run.sh, in New York time pinned to 2 December 2026.
#include "CalendarKit/CalendarFeed/CalendarFeed.h"
#include "CalendarKit/CalendarFeed/FeedLink.h"
#include "CalendarKit/Engine/Clock.h"
#include "CalendarKit/Store/CalendarStore.h"
#include "Platform/AwaitTask.h"
#include "Platform/FakeLogind.h"
#include "Platform/Keychain.h"
#include "Platform/TestKeyring.h"
#include "Platform/Wake.h"
#include "servers/TestCertificates.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QFile>
#include <QPointer>
#include <QProcess>
#include <QSignalSpy>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>

using namespace CalendarKit;

namespace {

// The directory macro is joined to the literal at compile time. A missing file ends the whole run,
// because an empty body would otherwise look like a server answer and fail somewhere less obvious.
QByteArray fixture(const QString &name) {
    QFile f(QStringLiteral(HVN_FIXTURES "/feed/") + name);
    if (!f.open(QIODevice::ReadOnly)) qFatal("missing fixture %s", qPrintable(name));
    return f.readAll();
}

// A small HTTPS server speaking HTTP/1.1 by hand, one request per connection.
class FeedServer : public QObject {
public:
    // plain announces the true length, chunked announces none, and cutOff promises twice the bytes
    // it sends. hold records the request but sends nothing until release() is called, which lets a
    // test act while a download is under way.
    enum class Mode { plain, chunked, hold, cutOff };
    struct Route {
        int status = 200;
        QByteArray body;
        Mode mode = Mode::plain;
        QByteArray headers; // extra header lines, each ending in CR LF
    };
    struct Seen {
        QByteArray path;
        QByteArray accept;
    };

    // The name picks the certificate and key pair in certDir, so a test can run a second server
    // with a different identity beside the usual one.
    FeedServer(const QString &certDir, const QString &name) {
        QSslConfiguration conf = QSslConfiguration::defaultConfiguration();
        conf.setLocalCertificate(QSslCertificate::fromPath(certDir + '/' + name + ".crt").value(0));
        QFile key(certDir + '/' + name + ".key");
        key.open(QIODevice::ReadOnly);
        conf.setPrivateKey(QSslKey(key.readAll(), QSsl::Rsa));
        // The server asks the client for no certificate; the checks under test are those the
        // client makes of the server.
        conf.setPeerVerifyMode(QSslSocket::VerifyNone);
        m_server.setSslConfiguration(conf);
        QObject::connect(&m_server, &QTcpServer::pendingConnectionAvailable, this, [this] {
            // One signal can stand for several waiting connections, hence the loop. QSslServer
            // hands out QSslSocket objects through the QTcpSocket pointer type, which is what
            // makes the static cast valid.
            while (m_server.hasPendingConnections())
                accept(static_cast<QSslSocket *>(m_server.nextPendingConnection()));
        });
        // Port 0 lets the system choose a free port, so two servers can run side by side. url()
        // reads the chosen port back.
        m_server.listen(QHostAddress::LocalHost, 0);
    }

    bool listening() const { return m_server.isListening(); }
    QString url(const QString &path) const {
        return QStringLiteral("https://localhost:%1%2").arg(m_server.serverPort()).arg(path);
    }
    // Inserting replaces an earlier route for the same path, which is how a test turns a working
    // calendar into an error and back between two syncs.
    void route(const QByteArray &path, Route r) { m_routes.insert(path, std::move(r)); }
    qsizetype count(const QByteArray &path) const {
        return std::count_if(seen.cbegin(), seen.cend(), [&](const Seen &s) { return s.path == path; });
    }
    void release() {
        // The list is emptied before the first answer, so a second release() sends nothing twice.
        // A client may have given up in the meantime; its socket then deleted itself and the
        // QPointer reads null.
        const auto held = std::exchange(m_held, {});
        for (const auto &[socket, r] : held)
            if (socket) answer(socket, r);
    }

    // Filled once a full request header has been read, which needs a finished TLS handshake. An
    // empty list therefore means that no request got through, not merely that no answer was sent.
    QList<Seen> seen;

private:
    // Reads one request header from the socket, notes it in seen, then answers from m_routes or
    // parks the answer in m_held. The socket deletes itself on disconnecting, so nothing here may
    // keep a bare pointer to it for later use.
    void accept(QSslSocket *socket) {
        QObject::connect(socket, &QAbstractSocket::disconnected, socket, &QObject::deleteLater);
        QObject::connect(socket, &QIODevice::readyRead, this, [this, socket] {
            QByteArray &buffer = m_buffers[socket];
            buffer += socket->readAll();
            const qsizetype end = buffer.indexOf("\r\n\r\n");
            // A header may arrive in several pieces. Until the blank line that ends it is there,
            // the bytes wait in m_buffers for the next readyRead.
            if (end < 0) return;
            const QList<QByteArray> lines = buffer.left(end).split('\n');
            // This ends the life of the entry that buffer refers to, so the lines must be split
            // off before it.
            m_buffers.remove(socket);
            Seen s;
            // For "GET /cal/school.ics HTTP/1.1" the second word is the path. value() gives an
            // empty array instead of failing when the line is malformed.
            s.path = lines.value(0).split(' ').value(1);
            for (const QByteArray &line : lines)
                if (line.toLower().startsWith("accept:")) s.accept = line.mid(7).trimmed();
            seen << s;
            // A path without a route gets a 404. Tests rely on this for links such as /cal/old.ics
            // and /gone, which they use without setting up a route.
            const Route r = m_routes.value(s.path, Route{404, "Not found", Mode::plain, {}});
            // The request is already in seen at this point, so a test can wait for count() to
            // reach 1 and know that the download is hanging here.
            if (r.mode == Mode::hold)
                m_held << std::pair{QPointer<QSslSocket>(socket), r};
            else
                answer(socket, r);
        });
    }

    static void answer(QSslSocket *socket, const Route &r) {
        // The route's own headers are inserted as they are, so each must bring its CR LF; a
        // missing one would run into Content-Type.
        QByteArray out = "HTTP/1.1 " + QByteArray::number(r.status) + " Test\r\n" + r.headers +
                         "Content-Type: text/calendar; charset=utf-8\r\nConnection: close\r\n";
        switch (r.mode) {
        case Mode::plain:
        case Mode::hold:
            out += "Content-Length: " + QByteArray::number(r.body.size()) + "\r\n\r\n" + r.body;
            break;
        case Mode::cutOff:
            // The client is promised double the body and the connection then closes, so it can
            // tell that the transfer broke off. This needs a body that isn't empty, since twice
            // nothing is still nothing.
            out += "Content-Length: " + QByteArray::number(r.body.size() * 2) + "\r\n\r\n" + r.body;
            break;
        case Mode::chunked:
            out += "Transfer-Encoding: chunked\r\n\r\n";
            // Each piece is preceded by its size in hexadecimal, so a full one of 65536 bytes is
            // announced as 10000. The piece of size 0 after the loop marks the end of the body.
            for (qsizetype at = 0; at < r.body.size(); at += 65536) {
                const QByteArray piece = r.body.mid(at, 65536);
                out += QByteArray::number(piece.size(), 16) + "\r\n" + piece + "\r\n";
            }
            out += "0\r\n\r\n";
            break;
        }
        socket->write(out);
        // Closing waits until the bytes queued by write() have been sent, so the answer isn't cut
        // short here.
        socket->disconnectFromHost();
    }

    QSslServer m_server;
    QHash<QByteArray, Route> m_routes;
    // Holds unfinished requests, keyed by socket; an entry goes as soon as its header is complete.
    QHash<QSslSocket *, QByteArray> m_buffers;
    // The QPointer matters because a held socket can be deleted, when its client leaves, before
    // release() gets to it.
    QList<std::pair<QPointer<QSslSocket>, Route>> m_held;
};

// A calendar bigger than any school's: valid text, just too much of it.
QByteArray hugeCalendar() {
    QByteArray text = "BEGIN:VCALENDAR\r\n";
    const QByteArray event = "BEGIN:VEVENT\r\nSUMMARY:Spirit week\r\nDESCRIPTION:" + QByteArray(900, 'x') +
                             "\r\nDTSTART;VALUE=DATE:20261208\r\nEND:VEVENT\r\n";
    // Goes at least 100000 bytes past the limit, so the result is clearly too large. The closing
    // line is still added, leaving size as the reason for a refusal.
    while (text.size() <= CalendarFeed::maxDownloadBytes + 100000)
        text += event;
    return text + "END:VCALENDAR\r\n";
}

// What the keyring itself holds, read by another client (libsecret's tool). QtKeychain files its
// items under the attributes "server" (service) and "user" (account).
std::optional<QString> keyringHolds() {
    QProcess p;
    p.start(QStringLiteral("secret-tool"), {QStringLiteral("lookup"), QStringLiteral("server"),
                                            FeedLink::service, QStringLiteral("user"), FeedLink::account});
    // An empty result covers a lookup that found nothing as well as a tool that couldn't start,
    // failed or took over ten seconds. Waiting blocks the event loop, so feed work in this process
    // stands still meanwhile.
    if (!p.waitForFinished(10000) || p.exitCode() != 0) return std::nullopt;
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Puts the kind and the first 60 characters into one string, so a failed comparison prints
// something short. Expected values must cut their text at 60 as well.
QString describe(const CalendarFeed::Fetched &f) {
    return (f.kind == CalendarFeed::Fetched::Kind::calendar ? QStringLiteral("calendar: ")
                                                            : QStringLiteral("problem: ")) +
           f.text.left(60);
}

} // namespace

class TstFeed : public QObject {
    Q_OBJECT
    QTemporaryDir m_certs;
    QTemporaryDir m_home;
    std::unique_ptr<QTemporaryDir> m_data;
    std::unique_ptr<FakeLogind> m_logind;
    std::unique_ptr<FeedServer> m_server;
    std::unique_ptr<CalendarStore> m_store;
    std::unique_ptr<CalendarFeed> m_feed;
    QList<QSslCertificate> m_ca;

    // A feed that trusts the test CA, bound to a fresh store without being started.
    std::unique_ptr<CalendarFeed> newFeed() {
        // The CA has to be added before the first download, or the handshake with the test server
        // fails as in the "no-ca" row of unreachable().
        auto feed = std::make_unique<CalendarFeed>(Platform::Wake::shared());
        feed->addCaCertificates(m_ca);
        return feed;
    }
    void bind() {
        // start() checks at once; tests that don't want that store no link before. A link stored
        // while that check still waits for the keyring would be found and synced.
        awaitTask(m_feed->start(m_store.get()));
    }
    // Writes the link straight to the keyring, past connect(), so nothing is downloaded and no
    // feed state appears.
    void storeLink(const QString &link) { awaitTask(FeedLink::set(link)); }
    // Returns a reference into the store, so it shows the state as of now. A test that compares
    // before and after must take a copy, as the sync tests do with value().
    const std::optional<FeedState> &feedState() const { return m_store->data().feed; }
    // Keeps the event loop running while it polls, which the sync needs in order to finish.
    void waitUntilIdle() { QTRY_VERIFY(!m_feed->isSyncing()); }

private slots:
    void initTestCase() {
        QVERIFY2(QDBusConnection::sessionBus().isConnected(), "run through tests/servers/keyring-run.sh");
        qputenv("XDG_CONFIG_HOME", m_home.path().toLocal8Bit());
        qputenv("BQ_BLANK", "1");
        m_ca = makeTestCertificates(m_certs.path());
        // A count other than one would mean that the certificates weren't made or read, and the
        // TLS tests would then fail for the wrong reason.
        QCOMPARE(m_ca.size(), 1);
        // logind first, so the shared wake watch finds it on the bus.
        m_logind = std::make_unique<FakeLogind>();
        QVERIFY(m_logind->ready());
        QVERIFY(Platform::Wake::shared().watchesSleep());
        // The fixtures carry fixed dates, so the run stops here if the clock isn't pinned to the
        // day they expect.
        QCOMPARE(Day::today().key, QStringLiteral("2026-12-02"));
    }

    void init() {
        m_data = std::make_unique<QTemporaryDir>();
        // Set before the store is created, so a directory looked up during its construction is
        // already the temporary one.
        qputenv("BQ_DATA_DIR", m_data->path().toLocal8Bit());
        m_store = std::make_unique<CalendarStore>(CalendarStore::Persistence::scratch);
        m_server = std::make_unique<FeedServer>(m_certs.path(), QStringLiteral("server"));
        QVERIFY(m_server->listening());
        m_server->route("/cal/school.ics", {200, fixture("schoology.ics")});
        m_feed = newFeed();
        // The keyring outlives a single test, so a link left by the previous one is removed here,
        // before this test starts its feed.
        awaitTask(FeedLink::set(std::nullopt));
    }
    void cleanup() {
        // Some tests destroy the feed themselves, hence the check. The order below matters: the
        // feed holds a pointer to the store, so it must go first.
        if (m_feed) waitUntilIdle();
        m_feed.reset();
        m_store.reset();
        m_server.reset();
    }

    void download_data() {
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<FeedServer::Route>("route");
        QTest::addColumn<QString>("outcome");
        using Mode = FeedServer::Mode;
        const QByteArray school = fixture("schoology.ics");
        QTest::newRow("calendar") << QByteArray("/cal/school.ics") << FeedServer::Route{200, school}
                                  << "calendar: " + QString::fromUtf8(school).left(60);
        // The three bytes of the mark are sent but missing from the expected text, so download()
        // has to strip them.
        QTest::newRow("with a byte-order mark")
            << QByteArray("/bom.ics") << FeedServer::Route{200, "\xEF\xBB\xBF" + school}
            << "calendar: " + QString::fromUtf8(school).left(60);
        QTest::newRow("chunked") << QByteArray("/chunked.ics")
                                 << FeedServer::Route{200, school, Mode::chunked}
                                 << "calendar: " + QString::fromUtf8(school).left(60);
        // The relative target is served by the route that init() sets up, so the text is the same
        // as for the direct link.
        QTest::newRow("redirect on the same server")
            << QByteArray("/moved")
            << FeedServer::Route{302, {}, Mode::plain, "Location: /cal/school.ics\r\n"}
            << "calendar: " + QString::fromUtf8(school).left(60);
        QTest::newRow("404") << QByteArray("/gone") << FeedServer::Route{404, "Not found"}
                             << "problem: " + CalendarFeed::notAccepted.left(60);
        QTest::newRow("403") << QByteArray("/reset") << FeedServer::Route{403, "Forbidden"}
                             << "problem: " + CalendarFeed::notAccepted.left(60);
        // The literal already contains the prefix, so it is cut at 69: nine characters of
        // "problem: " plus the 60 that describe() keeps.
        QTest::newRow("500") << QByteArray("/broken") << FeedServer::Route{500, "Oops"}
                             << QStringLiteral(
                                    "problem: Schoology didn’t answer (error 500). It will try again "
                                    "later.")
                                    .left(69);
        QTest::newRow("503") << QByteArray("/busy") << FeedServer::Route{503, ""}
                             << "problem: " + CalendarFeed::noAnswer(503).left(60);
        // The status is 200 here, so the refusal has to come from looking at the text.
        QTest::newRow("login page") << QByteArray("/login") << FeedServer::Route{200, fixture("login.html")}
                                    << "problem: " + CalendarFeed::notACalendar.left(60);
        // The marker counts wherever it stands, not only on the first line.
        const QByteArray notice = "Exported by the district office. Questions: help desk.\r\n\r\n";
        // The expected text begins with the notice: what stands before the marker is kept, not cut
        // away.
        QTest::newRow("notice before the calendar")
            << QByteArray("/notice.ics") << FeedServer::Route{200, notice + school}
            << "calendar: " + QString::fromUtf8(notice + school).left(60);
        QTest::newRow("blank lines before the calendar")
            << QByteArray("/blank.ics") << FeedServer::Route{200, "\r\n\r\n" + school}
            << "calendar: " + QString::fromUtf8("\r\n\r\n" + school).left(60);
        // The marker is matched with its case. Lower-casing the whole file makes an otherwise good
        // calendar unrecognisable.
        QTest::newRow("lower-case marker")
            << QByteArray("/lower.ics") << FeedServer::Route{200, QByteArray(school).toLower()}
            << "problem: " + CalendarFeed::notACalendar.left(60);
        QTest::newRow("empty body") << QByteArray("/empty") << FeedServer::Route{200, ""}
                                    << "problem: " + CalendarFeed::notACalendar.left(60);
        // The marker is present, but the byte E9 followed by CR is not valid UTF-8, so the
        // encoding alone leads to the refusal.
        QTest::newRow("not UTF-8") << QByteArray("/latin1")
                                   << FeedServer::Route{200, "BEGIN:VCALENDAR\r\nSUMMARY:Caf\xE9\r\n"}
                                   << "problem: " + CalendarFeed::notACalendar.left(60);
        QTest::newRow("too large, announced") << QByteArray("/huge") << FeedServer::Route{200, hugeCalendar()}
                                              << "problem: " + CalendarFeed::notACalendar.left(60);
        // With no length announced, the limit can be noticed only by counting bytes as they
        // arrive; the row above gives the size up front.
        QTest::newRow("too large, chunked")
            << QByteArray("/huge-chunked") << FeedServer::Route{200, hugeCalendar(), Mode::chunked}
            << "problem: " + CalendarFeed::notACalendar.left(60);
        // The part that did arrive starts like a proper calendar, yet it must be reported as a
        // failed connection and not be used.
        QTest::newRow("broken off") << QByteArray("/cut") << FeedServer::Route{200, school, Mode::cutOff}
                                    << "problem: " + CalendarFeed::cantReach.left(60);
    }
    void download() {
        QFETCH(QByteArray, path);
        QFETCH(FeedServer::Route, route);
        QFETCH(QString, outcome);
        m_server->route(path, route);
        // Calls download() directly, so neither the keyring nor the store takes part.
        const CalendarFeed::Fetched got = awaitTask(m_feed->download(QUrl(m_server->url(path))));
        QCOMPARE(describe(got), outcome);
        QVERIFY(!m_server->seen.isEmpty());
        // The first request is the one looked at, because the redirect row makes two.
        QCOMPARE(m_server->seen.first().accept, QByteArray("text/calendar"));
        // describe() compares just the beginning, so the ending is checked separately to show that
        // the whole body came through.
        if (got.kind == CalendarFeed::Fetched::Kind::calendar)
            QCOMPARE(got.text.endsWith("END:VCALENDAR\r\n"), true);
    }

    void neverCached() {
        const QUrl url(m_server->url("/cal/school.ics"));
        awaitTask(m_feed->download(url));
        awaitTask(m_feed->download(url));
        // A reply taken from a cache would leave the count at 1.
        QCOMPARE(m_server->count("/cal/school.ics"), 2);
    }

    void unreachable_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("closed port") << "closed";
        QTest::newRow("certificate nobody vouches for") << "stranger";
        QTest::newRow("test CA not trusted") << "no-ca";
        QTest::newRow("plain http redirect refused") << "downgrade";
        QTest::newRow("no answer in time") << "timeout";
    }
    void unreachable() {
        QFETCH(QString, how);
        QUrl url;
        // Declared outside the branches so that the second server is still listening when the
        // download runs.
        std::unique_ptr<FeedServer> stranger;
        if (how == "closed") {
            // Borrows a free port and gives it back when the block ends, which leaves a port where
            // nothing is expected to listen.
            QTcpServer probe;
            QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
            url = QUrl(QStringLiteral("https://localhost:%1/cal.ics").arg(probe.serverPort()));
        } else if (how == "stranger") {
            stranger = std::make_unique<FeedServer>(m_certs.path(), QStringLiteral("stranger"));
            stranger->route("/cal/school.ics", {200, fixture("schoology.ics")});
            url = QUrl(stranger->url("/cal/school.ics"));
        } else if (how == "no-ca") {
            // Built without newFeed(), so it lacks the test CA while the server stays the one that
            // works elsewhere.
            m_feed = std::make_unique<CalendarFeed>(Platform::Wake::shared());
            url = QUrl(m_server->url("/cal/school.ics"));
        } else if (how == "downgrade") {
            m_server->route("/down",
                            {302, {}, FeedServer::Mode::plain, "Location: http://localhost:1/cal.ics\r\n"});
            url = QUrl(m_server->url("/down"));
        } else {
            m_server->route("/slow", {200, fixture("schoology.ics"), FeedServer::Mode::hold});
            // The held route never answers by itself, so the short limit of half a second keeps
            // the row from waiting for the usual one.
            m_feed->setRequestTimeout(std::chrono::milliseconds(500));
            url = QUrl(m_server->url("/slow"));
        }
        const CalendarFeed::Fetched got = awaitTask(m_feed->download(url));
        // The redirect to plain http isn't followed; its own status, 302, is what gets reported.
        if (how == "downgrade")
            QCOMPARE(got.text, CalendarFeed::noAnswer(302));
        else
            QCOMPARE(describe(got), "problem: " + CalendarFeed::cantReach.left(60));
        // Zero requests shows that the certificate was refused during the handshake, before the
        // path of the link was sent.
        if (stranger) QCOMPARE(stranger->count("/cal/school.ics"), 0);
        if (how == "no-ca") QCOMPARE(m_server->count("/cal/school.ics"), 0);
        m_server->release();
    }

    void connect_data() {
        // The rows are built before init() has made the server for them, so the real port can't be
        // written here and connect() fills it in.
        QTest::addColumn<QString>("pasted"); // PORT stands for the server's port
        QTest::addColumn<QString>("problem");
        QTest::addColumn<QString>("stored");
        QTest::newRow("webcal with blanks") << "  webcal://localhost:PORT/cal/school.ics \n"
                                            << ""
                                            << "https://localhost:PORT/cal/school.ics";
        QTest::newRow("WEBCAL") << "WEBCAL://localhost:PORT/cal/school.ics"
                                << ""
                                << "https://localhost:PORT/cal/school.ics";
        QTest::newRow("https") << "https://localhost:PORT/cal/school.ics"
                               << ""
                               << "https://localhost:PORT/cal/school.ics";
        QTest::newRow("http") << "http://localhost:PORT/cal/school.ics" << CalendarFeed::notALink << "";
        QTest::newRow("a word") << "calendar" << CalendarFeed::notALink << "";
        QTest::newRow("no host") << "https:///cal/school.ics" << CalendarFeed::notALink << "";
        // No route exists for old.ics, so the server's fallback 404 leads to this problem.
        QTest::newRow("not accepted")
            << "https://localhost:PORT/cal/old.ics" << CalendarFeed::notAccepted << "";
        QTest::newRow("login page") << "https://localhost:PORT/login" << CalendarFeed::notACalendar << "";
    }
    void connect() {
        QFETCH(QString, pasted);
        QFETCH(QString, problem);
        QFETCH(QString, stored);
        const QString port = QString::number(QUrl(m_server->url("/")).port());
        pasted.replace("PORT", port);
        stored.replace("PORT", port);
        m_server->route("/login", {200, fixture("login.html")});
        bind();
        const std::optional<QString> got = awaitTask(m_feed->connect(pasted));
        // connect() returns nothing on success, which value_or() turns into the empty string that
        // the rows use for "no problem".
        QCOMPARE(got.value_or(QString()), problem);
        QCOMPARE(m_feed->isConnected(), !stored.isEmpty());
        QCOMPARE(keyringHolds().value_or(QString()), stored);
        if (stored.isEmpty()) {
            QCOMPARE(feedState(), std::nullopt);
            // Text that isn't a usable link must be turned down before any request is made.
            if (problem == CalendarFeed::notALink) QVERIFY(m_server->seen.isEmpty());
            return;
        }
        QCOMPARE(feedState()->daysOff.value(Day("2026-12-08")), QStringLiteral("No School - Snow Day"));
        QCOMPARE(feedState()->assignmentsSeen, 3);
        QCOMPARE(m_store->data().homework.size(), 2);
    }

    void connectReplacesTheLink() {
        bind();
        // Stored after bind(), so the old link is in the keyring when connect() runs but has not
        // been synced.
        storeLink(m_server->url("/cal/old.ics"));
        QCOMPARE(awaitTask(m_feed->connect(m_server->url("/cal/school.ics"))), std::nullopt);
        QCOMPARE(keyringHolds(), m_server->url("/cal/school.ics"));
    }

    void connectFailingLeavesEverythingAsItWas() {
        bind();
        storeLink(m_server->url("/cal/school.ics"));
        awaitTask(m_feed->sync());
        // A full copy, so the comparison at the end also covers the homework and the time of the
        // last sync: a failed connect() must not touch either.
        const AppData before = m_store->data();
        m_server->route("/broken", {500, ""});
        QCOMPARE(awaitTask(m_feed->connect(m_server->url("/broken"))), CalendarFeed::noAnswer(500));
        QCOMPARE(keyringHolds(), m_server->url("/cal/school.ics"));
        QCOMPARE(m_store->data(), before);
    }

    void connectWhenTheKeyringRefuses() {
        bind();
        storeLink(m_server->url("/cal/old.ics"));
        // Makes the feed notice the old link while the keyring can still be read; the check of
        // isConnected() under lock depends on it.
        QVERIFY(awaitTask(m_feed->checkConnected()));
        QVERIFY(TestKeyring::setLocked(true));
        const std::optional<QString> got = awaitTask(m_feed->connect(m_server->url("/cal/school.ics")));
        // The old link is still the one stored.
        const bool connectedWhileLocked = m_feed->isConnected();
        // Unlocked before the results are compared, because a failing comparison leaves the
        // function at once and would hand a locked keyring to the tests that follow.
        QVERIFY(TestKeyring::setLocked(false));
        QCOMPARE(got, QStringLiteral(
                          "Couldn’t keep the link, so the calendar isn’t connected. Your keyring didn’t "
                          "allow that. Unlock it and try again."));
        QVERIFY(connectedWhileLocked);
        // The download itself would have succeeded, so an empty state and no homework show that
        // nothing is saved unless the link can be kept.
        QCOMPARE(feedState(), std::nullopt);
        QVERIFY(m_store->data().homework.isEmpty());
        QCOMPARE(keyringHolds(), m_server->url("/cal/old.ics"));
    }

    void syncRecordsProblemsAndKeepsTheLastGoodDays() {
        bind();
        storeLink(m_server->url("/cal/school.ics"));
        awaitTask(m_feed->sync());
        const FeedState good = feedState().value();
        QCOMPARE(good.lastProblem, std::nullopt);
        QCOMPARE(good.daysOff.size(), 3);

        m_server->route("/cal/school.ics", {500, ""});
        // Lets the clock move on, since the second sync time is required to be strictly later than
        // the first.
        QTest::qWait(5);
        awaitTask(m_feed->sync());
        FeedState failed = feedState().value();
        QCOMPARE(failed.lastProblem, CalendarFeed::noAnswer(500));
        QVERIFY(*failed.lastSync > *good.lastSync);
        // With the two fields that may change set back, comparing the whole state proves that a
        // failed sync altered nothing else.
        failed.lastProblem = good.lastProblem;
        failed.lastSync = good.lastSync;
        QCOMPARE(failed, good); // days, ids and count stay in force

        m_server->route("/cal/school.ics", {200, fixture("schoology.ics")});
        awaitTask(m_feed->sync());
        QCOMPARE(feedState()->lastProblem, std::nullopt);
    }

    // Even a first sync that fails leaves a feed state behind to carry the problem, with no days
    // off and with adding assignments switched on.
    void syncFailingWithoutFeedStateStartsOne() {
        bind();
        storeLink(m_server->url("/gone"));
        awaitTask(m_feed->sync());
        QCOMPARE(feedState()->lastProblem, CalendarFeed::notAccepted);
        QVERIFY(feedState()->daysOff.isEmpty());
        QCOMPARE(feedState()->addAssignments, true);
    }

    void syncNeedsLinkAndStore_data() {
        QTest::addColumn<QString>("link");
        QTest::addColumn<bool>("withStore");
        QTest::newRow("no link") << "" << true;
        QTest::newRow("stored link not https") << "http://localhost:PORT/cal/school.ics" << true;
        QTest::newRow("stored text not a link") << "not a link" << true;
        QTest::newRow("no store") << "https://localhost:PORT/cal/school.ics" << false;
    }
    void syncNeedsLinkAndStore() {
        QFETCH(QString, link);
        QFETCH(bool, withStore);
        link.replace("PORT", QString::number(QUrl(m_server->url("/")).port()));
        if (withStore) bind();
        // Goes past FeedLink to the keychain itself, so that text which is no valid link can be
        // planted under the same names.
        if (!link.isEmpty()) awaitTask(Platform::Keychain::set(FeedLink::service, FeedLink::account, link));
        awaitTask(m_feed->sync());
        // Leaves time for a stray request to reach the server, as an immediate check could miss
        // it.
        QTest::qWait(100);
        QVERIFY(m_server->seen.isEmpty());
        QCOMPARE(feedState(), std::nullopt);
        QVERIFY(!m_feed->isSyncing());
    }

    void oneSyncAtATime() {
        m_server->route("/slow.ics", {200, fixture("schoology.ics"), FeedServer::Mode::hold});
        bind();
        storeLink(m_server->url("/slow.ics"));
        // The task starts running on the call and is kept in a variable, so that the test can go
        // on while the sync hangs at the held route.
        QCoro::Task<> first = m_feed->sync();
        QTRY_COMPARE(m_server->count("/slow.ics"), 1);
        QVERIFY(m_feed->isSyncing());
        awaitTask(m_feed->sync()); // returns at once
        // The due check must respect a running sync as well, even though no feed state exists yet
        // and a sync would otherwise be due.
        awaitTask(m_feed->syncIfDue());
        QCOMPARE(m_server->count("/slow.ics"), 1);
        m_server->release();
        awaitTask(std::move(first));
        QVERIFY(!m_feed->isSyncing());
        QCOMPARE(feedState()->daysOff.size(), 3);
        QCOMPARE(m_server->count("/slow.ics"), 1);
    }

    void disconnectForgetsLinkAndFeedState() {
        bind();
        QCOMPARE(awaitTask(m_feed->connect(m_server->url("/cal/school.ics"))), std::nullopt);
        QVERIFY(m_feed->isConnected());
        // Created after connect(), so it counts just the change made by disconnect().
        QSignalSpy changed(m_feed.get(), &CalendarFeed::connectedChanged);
        QCoro::Task<> disconnecting = m_feed->disconnect();
        // At once, before the keyring has answered.
        QCOMPARE(changed.count(), 1);
        QVERIFY(!m_feed->isConnected());
        QCOMPARE(feedState(), std::nullopt);
        awaitTask(std::move(disconnecting));
        QCOMPARE(changed.count(), 1);
        QVERIFY(!m_feed->isConnected());
        QCOMPARE(keyringHolds(), std::nullopt);
        QCOMPARE(feedState(), std::nullopt);
        QCOMPARE(m_store->data().homework.size(), 2); // homework stays
    }

    void reconnectBringsBackDeletedAssignments() {
        bind();
        QCOMPARE(awaitTask(m_feed->connect(m_server->url("/cal/school.ics"))), std::nullopt);
        // Looks through the store's current list on every call, because deleting and syncing
        // change it between the checks.
        const auto quiz = [&] {
            return std::count_if(m_store->data().homework.cbegin(), m_store->data().homework.cend(),
                                 [](const Homework &h) { return h.title == QLatin1String("Quiz"); });
        };
        QCOMPARE(quiz(), 1);
        // Taking the id from the search result is sound because the check just above found exactly
        // one such item.
        m_store->deleteHomework(
            std::find_if(m_store->data().homework.cbegin(), m_store->data().homework.cend(),
                         [](const Homework &h) { return h.title == QLatin1String("Quiz"); })
                ->id);
        awaitTask(m_feed->sync());
        QCOMPARE(quiz(), 0); // remembered: stays deleted
        awaitTask(m_feed->disconnect());
        QCOMPARE(awaitTask(m_feed->connect(m_server->url("/cal/school.ics"))), std::nullopt);
        QCOMPARE(quiz(), 1);                          // the remembered ids went with the feed state
        QCOMPARE(m_store->data().homework.size(), 2); // the other item was matched, not doubled
    }

    void disconnectDropsASyncOnItsWay() {
        m_server->route("/slow.ics", {200, fixture("schoology.ics"), FeedServer::Mode::hold});
        bind();
        storeLink(m_server->url("/slow.ics"));
        QCoro::Task<> running = m_feed->sync();
        QTRY_COMPARE(m_server->count("/slow.ics"), 1);
        // Not awaited: the link and the state are dropped at once, while the download is still
        // being held.
        m_feed->disconnect();
        m_server->release();
        // The sync runs to its end with a good calendar in hand, and the checks below show that
        // its result is thrown away.
        awaitTask(std::move(running));
        QCOMPARE(feedState(), std::nullopt);
        QVERIFY(m_store->data().homework.isEmpty());
    }

    void feedGoneMidDownload() {
        m_server->route("/slow.ics", {200, fixture("schoology.ics"), FeedServer::Mode::hold});
        bind();
        storeLink(m_server->url("/slow.ics"));
        QCoro::Task<> running = m_feed->sync();
        QTRY_COMPARE(m_server->count("/slow.ics"), 1);
        // Destroys the feed while its sync is waiting for the network. The answer released next
        // must not bring the sync back to work on an object that is gone.
        m_feed.reset();
        m_server->release();
        QTest::qWait(200);
        QCOMPARE(feedState(), std::nullopt);
    }

    // Whether a link may be stored, asked of the secret service itself (no keyring library):
    // only a plain "nothing under these names" says no; a locked item still counts.
    void linkPresenceWithoutTheKeyringLibrary() {
        QCOMPARE(awaitTask(FeedLink::mayBeStored()), false);
        storeLink(m_server->url("/cal/school.ics"));
        QCOMPARE(awaitTask(FeedLink::mayBeStored()), true);
        QVERIFY(TestKeyring::setLocked(true));
        // Kept in a variable and checked after unlocking, so a failure can't leave the keyring
        // locked.
        const bool whileLocked = awaitTask(FeedLink::mayBeStored());
        QVERIFY(TestKeyring::setLocked(false));
        QVERIFY(whileLocked);
        awaitTask(FeedLink::set(std::nullopt));
        QCOMPARE(awaitTask(FeedLink::mayBeStored()), false);
    }

    void syncIfDue_data() {
        QTest::addColumn<bool>("link");
        QTest::addColumn<QString>("state"); // "none", "never synced", or seconds since the last sync
        QTest::addColumn<bool>("syncs");
        QTest::newRow("no feed state") << true << "none" << true;
        QTest::newRow("never synced") << true << "never synced" << true;
        QTest::newRow("a minute ago") << true << "60" << false;
        // One second decides: 21539 is not yet due and 21540 is, so the limit itself counts as
        // due. That is a minute less than the timer's 21600 seconds, so a firing that comes
        // slightly early still syncs.
        QTest::newRow("just short") << true << "21539" << false;
        QTest::newRow("21,540 seconds ago") << true << "21540" << true;
        QTest::newRow("a day ago") << true << "86400" << true;
        QTest::newRow("ten minutes ahead") << true << "-600" << false;
        // A last sync slightly in the future is accepted as recent, as the row above shows. Two
        // days ahead is not, or a clock once set wrong would hold syncing back until that date.
        QTest::newRow("two days ahead (clock was wrong)") << true << "-172800" << true;
        QTest::newRow("no link") << false << "none" << false;
    }
    void syncIfDue() {
        QFETCH(bool, link);
        QFETCH(QString, state);
        QFETCH(bool, syncs);
        if (state != "none") {
            FeedState feed;
            // The sign is turned round, so "60" lies a minute in the past and "-600" becomes ten
            // minutes in the future.
            if (state != "never synced") feed.lastSync = Clock::now().addSecs(-state.toInt());
            m_store->edit([&](AppData &d) { d.feed = feed; });
        }
        bind(); // no link yet: the first check does nothing
        if (link) storeLink(m_server->url("/cal/school.ics"));
        awaitTask(m_feed->syncIfDue());
        QCOMPARE(m_server->count("/cal/school.ics"), syncs ? 1 : 0);
    }

    void startTimerAndWake() {
        // Stored before start(), the reverse of what bind() arranges, because here the first check
        // is meant to find the link.
        storeLink(m_server->url("/cal/school.ics"));
        m_feed->start(m_store.get());
        // No feed state yet: the first check syncs at once.
        QTRY_COMPARE(m_server->count("/cal/school.ics"), 1);
        waitUntilIdle();
        const QTimer *timer = m_feed->timer();
        QVERIFY(timer && timer->isActive() && !timer->isSingleShot());
        // 21600 seconds, which is six hours.
        QCOMPARE(timer->intervalAsDuration(), std::chrono::milliseconds(21600 * 1000));
        QCOMPARE(timer->timerType(), Qt::CoarseTimer);

        // A second start binds the new store and nothing else: one timer, no new check.
        CalendarStore other(CalendarStore::Persistence::scratch);
        // Brings the fresh sync time along, so the new store doesn't look like one that was never
        // synced.
        other.setData(m_store->data());
        m_feed->start(&other);
        QCOMPARE(m_feed->timer(), timer);
        QCOMPARE(m_feed->store(), &other);
        QTest::qWait(300);
        QCOMPARE(m_server->count("/cal/school.ics"), 1);

        // Waking up just after a sync does nothing; once the sync is old enough it syncs.
        QVERIFY(m_logind->prepareForSleep(true));
        QVERIFY(m_logind->prepareForSleep(false));
        QTest::qWait(300);
        QCOMPARE(m_server->count("/cal/school.ics"), 1);
        // Moves the last sync back by exactly the limit, which is enough to make the next check
        // due.
        other.edit([](AppData &d) { d.feed->lastSync = Clock::now().addSecs(-CalendarFeed::dueAfter); });
        QVERIFY(m_logind->prepareForSleep(false));
        QTRY_COMPARE(m_server->count("/cal/school.ics"), 2);
        waitUntilIdle();

        // The timer's firing runs the same check.
        QMetaObject::invokeMethod(const_cast<QTimer *>(timer), "timeout");
        QTest::qWait(300);
        QCOMPARE(m_server->count("/cal/school.ics"), 2);
        other.edit([](AppData &d) { d.feed->lastSync = Clock::now().addSecs(-CalendarFeed::dueAfter); });
        QMetaObject::invokeMethod(const_cast<QTimer *>(timer), "timeout");
        QTRY_COMPARE(m_server->count("/cal/school.ics"), 3);
        waitUntilIdle();
        m_feed.reset(); // before the store it was given
    }
};

int main(int argc, char **argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QCoreApplication app(argc, argv);
    // Created after the application object and therefore destroyed before it, so the Qt objects it
    // holds never outlive the application.
    TstFeed t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_feed.moc"
