// Outlook token sets in the real keyring (gnome-keyring on a private bus, tests/servers/keyring-run.sh)
// and their refresh at a loopback HTTPS token endpoint that answers like the identity platform.
#include "EmailKit/Transport/Keychain.h"
#include "EmailKit/Transport/MailError.h"
#include "EmailKit/Transport/MailRoutes.h"
#include "EmailKit/Transport/OutlookAuth.h"
#include "EmailKit/Transport/OutlookAuthError.h"
#include "Platform/AwaitTask.h"
#include "Platform/Defaults.h"
#include "Platform/Json.h"

#include <QJsonDocument>
#include <QProcess>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>
#include <cstdio>

using namespace EmailKit;
using OutlookAuth::Tokens;

using OptText = std::optional<QString>;
// QTest moves column values through QVariant, so an optional text needs a metatype before the data
// tables can hold it. An empty optional and an optional holding "" stay different values.
Q_DECLARE_METATYPE(OptText)

namespace {

// One HTTP/1.1 request as the endpoint saw it.
struct Request {
    // The path is the request target as it stood on the request line, still percent-encoded and
    // with the query if there was one.
    QByteArray method, path;
    QHash<QByteArray, QByteArray> headers; // names lower-case
    QByteArray body;
};

// A token endpoint on loopback: TLS with the test CA's certificate, one canned answer per request,
// every request recorded.
class TokenEndpoint : public QTcpServer {
public:
    // Listens at once on port 0, so the system picks a free port that the tests read back with
    // serverPort(). A certificate or key file that can't be opened leaves a null member while
    // listening still succeeds; the trouble then shows at the TLS handshake.
    explicit TokenEndpoint(const QString &certDir) {
        QFile crt(certDir + QStringLiteral("/server.crt"));
        QFile key(certDir + QStringLiteral("/server.key"));
        if (crt.open(QIODevice::ReadOnly)) m_cert = QSslCertificate(crt.readAll(), QSsl::Pem);
        if (key.open(QIODevice::ReadOnly)) m_key = QSslKey(key.readAll(), QSsl::Rsa, QSsl::Pem);
        listen(QHostAddress::LocalHost, 0);
    }
    // The answer stays in force for later requests until the next call; it is not a queue. Until
    // the first call the endpoint replies 200 with "{}", which holds no access token.
    void answer(int status, const QByteArray &body) {
        m_status = status;
        m_body = body;
    }
    // A request is added once its whole body has arrived, so the size counts complete requests. A
    // connection that fails its handshake or stops halfway leaves no entry.
    QList<Request> requests;

protected:
    // QTcpServer would hand out a plain QTcpSocket, so the descriptor is taken over here to put
    // TLS on it. The handlers run from the event loop of the test's own thread, so the endpoint
    // answers while a test waits in that loop.
    void incomingConnection(qintptr fd) override {
        auto *socket = new QSslSocket(this);
        socket->setSocketDescriptor(fd);
        socket->setLocalCertificate(m_cert);
        socket->setPrivateKey(m_key);
        // One request may arrive in several pieces, so the bytes gather here across readyRead
        // signals. The buffer outlives this function and belongs to the connection; the
        // disconnected handler frees it.
        auto *in = new QByteArray;
        connect(socket, &QSslSocket::readyRead, socket, [this, socket, in] {
            *in += socket->readAll();
            // The search starts over with each piece. Until the blank line that ends the headers
            // is there, nothing is consumed and the next readyRead tries again.
            const qsizetype end = in->indexOf("\r\n\r\n");
            if (end < 0) return;
            Request r;
            // Splitting at LF leaves a CR on the end of each line, which the trimmed() calls below
            // take off.
            const QList<QByteArray> lines = in->left(end).split('\n');
            // "POST /x HTTP/1.1" gives three parts. value() returns an empty array for a missing
            // part, so a malformed line gives empty fields instead of an out-of-range access.
            const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
            r.method = first.value(0);
            r.path = first.value(1);
            for (qsizetype i = 1; i < lines.size(); ++i) {
                const qsizetype colon = lines[i].indexOf(':');
                // Skips lines with no colon or with nothing before it. A repeated header keeps its
                // last value, because insert() replaces.
                if (colon > 0)
                    r.headers.insert(lines[i].left(colon).trimmed().toLower(),
                                     lines[i].mid(colon + 1).trimmed());
            }
            // Without a Content-Length the body counts as empty, and the request is complete at
            // the blank line.
            const qsizetype length = r.headers.value("content-length", "0").toLongLong();
            // The 4 is the blank line's CR LF CR LF. With the headers ending at 200 and a length
            // of 50, the request is complete at 254 bytes; until then the handler leaves the
            // buffer alone and parses again on the next piece.
            if (in->size() < end + 4 + length) return;
            r.body = in->mid(end + 4, length);
            requests.append(r);
            // Just the reason phrase: a status other than 200 gets "Bad Request", so the 502 row
            // goes out as "502 Bad Request".
            const QByteArray reason = m_status == 200 ? "OK" : "Bad Request";
            socket->write("HTTP/1.1 " + QByteArray::number(m_status) + ' ' + reason +
                          "\r\nContent-Type: application/json; charset=utf-8\r\nContent-Length: " +
                          QByteArray::number(m_body.size()) + "\r\nConnection: close\r\n\r\n" + m_body);
            // Closes after the pending bytes are written, so the answer isn't cut short. Together
            // with "Connection: close" this makes a client open a new connection for its next
            // request.
            socket->disconnectFromHost();
            // Without this, further bytes on the closing connection would be parsed together with
            // the old request and record it twice.
            in->clear();
        });
        // The socket is still emitting its signal here, so it is deleted later from the event
        // loop; the buffer can go at once.
        connect(socket, &QSslSocket::disconnected, socket, [socket, in] {
            delete in;
            socket->deleteLater();
        });
        // Comes last: the certificate, the key and both handlers must be in place before the
        // handshake starts. From here on readyRead delivers decrypted bytes.
        socket->startServerEncryption();
    }

private:
    QSslCertificate m_cert;
    QSslKey m_key;
    int m_status = 200;
    QByteArray m_body = "{}";
};

// The identifier is fixed so that the name of the keyring item below can be written out by hand.
const Account outlook{QUuid(QStringLiteral("{0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0}")), Provider::outlook,
                      QStringLiteral("sam@outlook.com"), QStringLiteral("Sam")};
// "oauth-" and the account's identifier in upper case without braces, unlike QUuid::toString(),
// which gives lower case in braces. The tests reach the keyring directly under this name, so it
// has to match the one OutlookAuth uses.
const QString item = QStringLiteral("oauth-0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0");

// The error the task threw, as its sentence; empty when it returned.
template <class T> QString failureOf(QCoro::Task<T> task) {
    // Covers the two error types of the mail code; another exception passes through and fails the
    // test. The task's result is dropped, so one helper serves tasks of different result types.
    try {
        awaitTask(std::move(task));
    } catch (const MailError &e) {
        return e.description();
    } catch (const OutlookAuthError &e) {
        return e.description();
    }
    return QString();
}

// Reads the keyring directly instead of asking OutlookAuth for a token, which could start a
// refresh. No item and a text that doesn't parse both give nullopt.
std::optional<Tokens> storedTokens() {
    const OptText text = awaitTask(Keychain::getAsync(item));
    return text ? Tokens::fromJsonText(*text) : std::nullopt;
}

// Within a couple of seconds of the expected instant.
bool near(const QDateTime &a, const QDateTime &b) {
    // msecsTo() is signed, so the absolute value makes the order of the arguments irrelevant. An
    // expiry worked out 300 ms before the comparison differs by 300 and passes.
    return std::abs(a.msecsTo(b)) < 2000;
}

} // namespace

// The tests share one certificate directory, while the endpoint, the host setting and the keyring
// item are set afresh by init().
class TstOutlook : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Replaced by init(); endpointUnreachable() destroys it early to leave a port with no
    // listener.
    std::unique_ptr<TokenEndpoint> m_endpoint;

    void store(const Tokens &t) { OutlookAuth::save(t, outlook); }
    // The time counts from this call, and a negative number gives a set that has already expired.
    // The access token is "a-old", so a test can tell a stored token from a refreshed one.
    static Tokens expiringIn(qint64 seconds, const QString &refresh = QStringLiteral("r-old")) {
        return Tokens{QStringLiteral("a-old"), refresh, QDateTime::currentDateTimeUtc().addSecs(seconds)};
    }

private slots:
    void initTestCase() {
        // Line buffering sends out each finished line even when stdout is a pipe, so the results
        // so far survive a crash.
        std::setvbuf(stdout, nullptr, _IOLBF, 0);
        // Never the user's own keyring or settings.
        QVERIFY2(qEnvironmentVariable("HOME").startsWith(QLatin1String("/tmp/hvn-dbus.")),
                 "run through tests/servers/keyring-run.sh");
        QVERIFY(m_dir.isValid());
        // execute() waits for the script and returns its exit code. The files it leaves in m_dir
        // are needed by trustOnly() just below and by each TokenEndpoint.
        QCOMPARE(QProcess::execute(QStringLiteral(HVN_SERVERS "/make_test_certs.sh"), {m_dir.path()}), 0);
        QVERIFY(MailRoutes::trustOnly(m_dir.path() + QStringLiteral("/ca.crt")));
    }
    // QTest calls this before each test function and again before each data row, so a row starts
    // with no recorded requests, the default answer and no stored tokens.
    void init() {
        m_endpoint = std::make_unique<TokenEndpoint>(m_dir.path());
        QVERIFY(m_endpoint->isListening());
        // The port is new each time, so the setting is written again; this also undoes the changes
        // some tests make to it. Here the address ends in a slash, and refresh() still expects a
        // path with a single slash in front.
        Platform::Defaults::setValue(OutlookAuth::hostKey,
                                     QStringLiteral("https://localhost:%1/").arg(m_endpoint->serverPort()));
        // Often there is nothing to remove, as on the first run, and that must not throw.
        awaitTask(Keychain::removeAsync(item));
    }

    // Removing the override shows the built-in address. With an empty client ID, isConfigured() is
    // false.
    void settings() {
        Platform::Defaults::remove(OutlookAuth::hostKey);
        QCOMPARE(OutlookAuth::tokenURL(),
                 QUrl(QStringLiteral("https://login.microsoftonline.com/common/oauth2/v2.0/token")));
        QCOMPARE(OutlookAuth::scope(), QStringLiteral("openid email offline_access "
                                                      "https://outlook.office.com/IMAP.AccessAsUser.All "
                                                      "https://outlook.office.com/SMTP.Send"));
        QCOMPARE(OutlookAuth::clientID(), QString());
        QVERIFY(!OutlookAuth::isConfigured());
    }

    // The refusal comes before any network traffic, so the endpoint records nothing.
    void signInIsNotOffered() {
        QCOMPARE(failureOf(OutlookAuth::signIn()),
                 QStringLiteral("Outlook sign-in isn’t available in this version yet."));
        QCOMPARE(m_endpoint->requests.size(), 0);
    }

    // Half a second is exact both in a double and in whole milliseconds, so the expiry can be
    // compared for equality after the round trip.
    void savedForm() {
        const Tokens t{QStringLiteral("acc"), QStringLiteral("ref"),
                       Platform::Json::fromSeconds2001(820000000.5)};
        store(t);
        // Saving returns at once; a read after it finds the new set.
        const OptText text = awaitTask(Keychain::getAsync(item));
        QVERIFY(text);
        QVERIFY(!text->contains(QLatin1Char('\n')));
        const QJsonObject o = QJsonDocument::fromJson(text->toUtf8()).object();
        // QJsonObject returns its keys sorted, so this list is alphabetical whatever the order in
        // the stored text.
        QCOMPARE(o.keys(), (QStringList{"access", "expires", "refresh"}));
        QCOMPARE(o.value(QStringLiteral("expires")).toDouble(), 820000000.5);
        QCOMPARE(storedTokens(), t);
    }

    // Each of these ends in the same request to sign in again, not in a parse error. The row
    // without a refresh token is otherwise complete, with an expiry written as a number.
    void unusableStoredSet_data() {
        QTest::addColumn<OptText>("stored");
        QTest::newRow("nothing stored") << OptText();
        QTest::newRow("not JSON") << OptText("access=abc");
        QTest::newRow("refresh missing") << OptText(R"({"access":"a","expires":9e8})");
        QTest::newRow("expires as text") << OptText(R"({"access":"a","refresh":"r","expires":"soon"})");
        QTest::newRow("empty text") << OptText("");
    }
    void unusableStoredSet() {
        QFETCH(OptText, stored);
        // Tests whether there is a value, not whether it is empty: the "empty text" row does write
        // an item, and "nothing stored" writes none.
        if (stored) awaitTask(Keychain::setAsync(*stored, item));
        QCOMPARE(failureOf(OutlookAuth::accessToken(outlook)),
                 QStringLiteral("Sign in to sam@outlook.com again in Settings → Accounts."));
        QCOMPARE(m_endpoint->requests.size(), 0);
    }

    // More than 60 seconds left means the stored token is used. The rows sit close to the limit:
    // the 61-second row has one second to spare between storing and checking, and the 60-second
    // row is already slightly below 60 when it is looked at.
    void sixtySecondRule_data() {
        QTest::addColumn<qint64>("left");
        QTest::addColumn<bool>("refreshed");
        QTest::newRow("61 seconds left: used as it is") << qint64(61) << false;
        QTest::newRow("an hour left") << qint64(3600) << false;
        QTest::newRow("60 seconds left: refreshed") << qint64(60) << true;
        QTest::newRow("expired an hour ago") << qint64(-3600) << true;
    }
    void sixtySecondRule() {
        QFETCH(qint64, left);
        QFETCH(bool, refreshed);
        m_endpoint->answer(200, R"({"token_type":"Bearer","access_token":"a-new","expires_in":3599})");
        store(expiringIn(left));
        QCOMPARE(awaitTask(OutlookAuth::accessToken(outlook)),
                 refreshed ? QStringLiteral("a-new") : QStringLiteral("a-old"));
        QCOMPARE(m_endpoint->requests.size(), refreshed ? 1 : 0);
    }

    // The refresh request as the endpoint receives it, and what is stored afterwards.
    void refresh() {
        // The adjacent raw strings join into one JSON object. It carries a new refresh token,
        // which has to replace the stored one.
        m_endpoint->answer(200, R"({"token_type":"Bearer","scope":"IMAP.AccessAsUser.All SMTP.Send",)"
                                R"("expires_in":3599,"ext_expires_in":3599,"access_token":"eyJ0eXAi.new",)"
                                R"("refresh_token":"M.R3_BAY.new"})");
        // Ten seconds is under the limit, so a refresh is due. The +, / and = in the token are
        // there because they need escaping in a form body.
        store(expiringIn(10, QStringLiteral("M.R3+old/token==")));
        QCOMPARE(awaitTask(OutlookAuth::accessToken(outlook)), QStringLiteral("eyJ0eXAi.new"));

        QCOMPARE(m_endpoint->requests.size(), 1);
        const Request r = m_endpoint->requests.first();
        QCOMPARE(r.method, QByteArray("POST"));
        QCOMPARE(r.path, QByteArray("/common/oauth2/v2.0/token"));
        QCOMPARE(r.headers.value("content-type"), QByteArray("application/x-www-form-urlencoded"));
        // Checked on the raw bytes because the decoding below can't show it: fromPercentEncoding()
        // leaves a + alone, so an unescaped one would pass there, though a form reader takes it
        // for a blank.
        QVERIFY2(r.body.contains("refresh_token=M.R3%2Bold%2Ftoken%3D%3D"), r.body);
        QVERIFY2(r.body.contains("scope=openid%20email%20offline_access%20https%3A%2F%2Foutlook.office.com%2F"
                                 "IMAP.AccessAsUser.All%20https%3A%2F%2Foutlook.office.com%2FSMTP.Send"),
                 r.body);
        // A map makes the comparison independent of field order, while an extra or missing field
        // still fails it.
        QMap<QString, QString> form;
        for (const QByteArray &pair : r.body.split('&')) {
            const qsizetype eq = pair.indexOf('=');
            // Demands a name before the equals sign. The empty client ID passes, since
            // "client_id=" has its sign at index 9.
            QVERIFY(eq > 0);
            form.insert(QString::fromUtf8(pair.left(eq)), QUrl::fromPercentEncoding(pair.mid(eq + 1)));
        }
        QCOMPARE(form, (QMap<QString, QString>{{"client_id", ""},
                                               {"grant_type", "refresh_token"},
                                               {"refresh_token", "M.R3+old/token=="},
                                               {"scope", OutlookAuth::scope()}}));

        const std::optional<Tokens> now = storedTokens();
        QVERIFY(now);
        QCOMPARE(now->access, QStringLiteral("eyJ0eXAi.new"));
        QCOMPARE(now->refresh, QStringLiteral("M.R3_BAY.new"));
        QVERIFY(near(now->expires, QDateTime::currentDateTimeUtc().addSecs(3599)));
        // The stored set is fresh now: no second request.
        QCOMPARE(awaitTask(OutlookAuth::accessToken(outlook)), QStringLiteral("eyJ0eXAi.new"));
        QCOMPARE(m_endpoint->requests.size(), 1);
    }

    // The old refresh token and a lifetime of 3600 seconds are the fallbacks for fields that are
    // missing or of the wrong type.
    void tokensFromReply_data() {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<OptText>("oldRefresh");
        QTest::addColumn<QString>("refresh");
        QTest::addColumn<qint64>("lifetime");
        QTest::newRow("new refresh token replaces the old")
            << QByteArray(R"({"access_token":"a","refresh_token":"r2","expires_in":1800})") << OptText("r1")
            << "r2" << qint64(1800);
        QTest::newRow("no refresh token keeps the old")
            << QByteArray(R"({"access_token":"a","expires_in":1800})") << OptText("r1") << "r1"
            << qint64(1800);
        QTest::newRow("neither: empty")
            << QByteArray(R"({"access_token":"a"})") << OptText() << "" << qint64(3600);
        QTest::newRow("refresh token of the wrong type")
            << QByteArray(R"({"access_token":"a","refresh_token":7})") << OptText("r1") << "r1"
            << qint64(3600);
        // A fraction is neither rounded nor cut: 1799.5 counts as unusable and gives 3600. The
        // text "1800" in the next row isn't converted either.
        QTest::newRow("lifetime with a fraction") << QByteArray(R"({"access_token":"a","expires_in":1799.5})")
                                                  << OptText("r1") << "r1" << qint64(3600);
        QTest::newRow("lifetime as text") << QByteArray(R"({"access_token":"a","expires_in":"1800"})")
                                          << OptText("r1") << "r1" << qint64(3600);
        QTest::newRow("no lifetime") << QByteArray(R"({"access_token":"a"})") << OptText("r1") << "r1"
                                     << qint64(3600);
    }
    // Calls the conversion directly, without keyring or network.
    void tokensFromReply() {
        QFETCH(QByteArray, reply);
        QFETCH(OptText, oldRefresh);
        QFETCH(qint64, lifetime);
        const Tokens t = OutlookAuth::tokens(QJsonDocument::fromJson(reply).object(), oldRefresh);
        QCOMPARE(t.access, QStringLiteral("a"));
        QTEST(t.refresh, "refresh");
        // The lifetimes in the rows, 1800 and 3600, lie far apart compared with the two seconds
        // near() allows.
        QVERIFY(near(t.expires, QDateTime::currentDateTimeUtc().addSecs(lifetime)));
    }

    // Failed refreshes leave the stored set as it was.
    void failedRefresh_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("error");
        QTest::newRow("OAuth error with a description")
            << 400
            << QByteArray(
                   R"({"error":"invalid_grant","error_description":"AADSTS70008: The refresh token has expired.",)"
                   R"("error_codes":[70008]})")
            << "Microsoft sign-in failed: AADSTS70008: The refresh token has expired.";
        // The code in "error" isn't shown to the user; without a description the sentence ends in
        // "unknown error".
        QTest::newRow("OAuth error without one") << 400 << QByteArray(R"({"error":"invalid_client"})")
                                                 << "Microsoft sign-in failed: unknown error";
        // Status 200 alone isn't success: the reply must hold an access token, and it must be a
        // string.
        QTest::newRow("status 200 without an access token")
            << 200 << QByteArray("{}") << "Microsoft sign-in failed: unknown error";
        QTest::newRow("access token of the wrong type")
            << 200 << QByteArray(R"({"access_token":42})") << "Microsoft sign-in failed: unknown error";
        QTest::newRow("JSON that isn't an object")
            << 200 << QByteArray(R"(["access_token"])") << "Microsoft sign-in failed: unknown error";
        QTest::newRow("a lone JSON string")
            << 200 << QByteArray(R"("nope")") << "Microsoft sign-in failed: unknown error";
        // A body that isn't JSON gets the sentence about the format instead of the sign-in one.
        QTest::newRow("not JSON") << 502 << QByteArray("<html>Bad gateway</html>")
                                  << "The data couldn’t be read because it isn’t in the correct format.";
    }
    void failedRefresh() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        m_endpoint->answer(status, body);
        // Kept in a variable because expiringIn() reads the clock: a second call would give
        // another expiry, and the comparison at the end is exact.
        const Tokens old = expiringIn(-5);
        store(old);
        QTEST(failureOf(OutlookAuth::accessToken(outlook)), "error");
        // Exactly one request: a failed refresh isn't tried again.
        QCOMPARE(m_endpoint->requests.size(), 1);
        QCOMPARE(storedTokens(), old);
    }

    void endpointUnreachable() {
        // The port has to be read before reset() destroys the server. After that nothing listens
        // on it, so the connection fails.
        const quint16 port = m_endpoint->serverPort();
        m_endpoint.reset();
        Platform::Defaults::setValue(OutlookAuth::hostKey, QStringLiteral("https://localhost:%1").arg(port));
        const Tokens old = expiringIn(0);
        store(old);
        // failureOf() would give just the sentence, and this test needs the kind as well. QFAIL
        // returns from the function when no error comes.
        try {
            awaitTask(OutlookAuth::accessToken(outlook));
            QFAIL("no error");
        } catch (const OutlookAuthError &e) {
            QCOMPARE(e.kind(), OutlookAuthError::Kind::network);
            // Only the opening is compared, since the rest of the sentence is not fixed by this
            // test.
            QVERIFY2(e.description().startsWith(QStringLiteral("Couldn’t reach Microsoft sign-in: ")),
                     qPrintable(e.description()));
        }
        QCOMPARE(storedTokens(), old);
    }

    // A refresh token never goes anywhere but an https address.
    void plainHttpRefused() {
        // The next init() puts the https address back.
        Platform::Defaults::setValue(OutlookAuth::hostKey,
                                     QStringLiteral("http://localhost:%1").arg(m_endpoint->serverPort()));
        store(expiringIn(0));
        QCOMPARE(failureOf(OutlookAuth::accessToken(outlook)),
                 QStringLiteral(
                     "Couldn’t reach Microsoft sign-in: The sign-in address must be an https address."));
        QTest::qWait(50);
        QCOMPARE(m_endpoint->requests.size(), 0);
    }

    // The first call succeeds with the stored set. Once the item is gone the same call must fail,
    // which shows that no copy of the tokens lives on in memory.
    void removedItem() {
        store(expiringIn(3600));
        QCOMPARE(awaitTask(OutlookAuth::accessToken(outlook)), QStringLiteral("a-old"));
        awaitTask(Keychain::removeAsync(item));
        QCOMPARE(failureOf(OutlookAuth::accessToken(outlook)),
                 QStringLiteral("Sign in to sam@outlook.com again in Settings → Accounts."));
    }
};

// Runs with a QCoreApplication, so there is an event loop but no display is needed. The moc file
// is included below because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TstOutlook)
#include "tst_outlook.moc"
