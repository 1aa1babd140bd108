// The on-device brain against a loopback server speaking the OpenAI-compatible chat API, as a
// local model runtime does: the availability probe and its reason texts, the exact chat request
// with its JSON schema, how answers are read field by field, and that the model's failures reach
// the caller unchanged.
#include "EmailKit/Brain/AppleBrain.h"
#include "EmailKit/Brain/Prompts.h"
#include "Platform/AwaitTask.h"
#include "Platform/Defaults.h"
#include "Platform/LocalModelError.h"
#include "Platform/NetworkError.h"
#include "servers/FakeHttpServer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

using namespace EmailKit;
using Availability = Platform::LocalModelClient::Availability;
using Kind = Platform::LocalModelError::Kind;

// The data tables below hold values of these types in columns, and addColumn and QFETCH carry them
// as meta-types. The registrations stand outside the namespaces because the macro specializes a
// template in the global one.
Q_DECLARE_METATYPE(EmailKit::Analysis)
Q_DECLARE_METATYPE(EmailKit::ScreenEmail)
Q_DECLARE_METATYPE(Platform::LocalModelClient::Availability)
Q_DECLARE_METATYPE(Platform::LocalModelError::Kind)

namespace {

// The model list that serve() answers with. Its single id, qwen-tiny, is what the chat request is
// later expected to name as its model, so the two must change together.
const QByteArray models =
    R"({"object":"list","data":[{"id":"qwen-tiny","object":"model","owned_by":"llamacpp"}]})";

// The email the analyze() tests send. Sender and subject are fixed because the expected prompt
// repeats them word for word, and the subject "Slides" is also the summary expected when an answer
// has none.
MailMessage message(const QString &body = QStringLiteral("Can you bring the slides tomorrow?")) {
    MailMessage m;
    m.accountID = QUuid(QStringLiteral("{7C1D2E3F-4A5B-4C6D-8E9F-0A1B2C3D4E5F}"));
    m.uid = 9;
    m.fromName = QStringLiteral("Jordan Park");
    m.fromAddress = QStringLiteral("jordan@example.com");
    m.replyTo = m.fromAddress;
    m.subject = QStringLiteral("Slides");
    m.date = QDateTime(QDate(2026, 12, 15), QTime(17, 0), Qt::UTC);
    m.body = body;
    return m;
}

// A chat completion whose message content is the given text.
QByteArray completion(const QString &content, const QString &finish = QStringLiteral("stop")) {
    // The content goes in as a JSON string, so an answer that is itself JSON ends up escaped
    // inside the outer document and has to be parsed a second time by the reader. A finish other
    // than "stop" lets a row imitate an answer that was cut short or filtered.
    return QJsonDocument(
               QJsonObject{{"id", "chatcmpl-1"},
                           {"object", "chat.completion"},
                           {"model", "qwen-tiny"},
                           {"choices", QJsonArray{QJsonObject{{"index", 0},
                                                              {"message", QJsonObject{{"role", "assistant"},
                                                                                      {"content", content}}},
                                                              {"finish_reason", finish}}}}})
        .toJson(QJsonDocument::Compact);
}

} // namespace

// Each test function scripts the loopback server, runs AppleBrain or the availability probe
// against it through awaitTask, then checks the result, the thrown error or the requests the
// server recorded. The brain is told where the server is through the baseUrlKey default, so init()
// must have run before a call is made.
class TstAppleBrain : public QObject {
    Q_OBJECT
    QTemporaryDir m_config;
    // Replaced before every test function and data row, so the recorded requests start empty and
    // can be counted. Tests that need a dead address reset it to null, after which chatBody() and
    // serve() can't be used.
    std::unique_ptr<FakeHttpServer> m_server;

    // The model list always succeeds here and the given status and body go to any other path, so a
    // failure under test comes from the chat request and not from the lookup before it. The
    // handler captures by copy because it runs after this function has returned.
    void serve(int status, const QByteArray &body) {
        m_server->onRequest([=](const FakeHttpServer::Request &r) {
            if (r.path == "/v1/models") return FakeHttpServer::answer(200, models);
            return FakeHttpServer::answer(status, body);
        });
    }
    // Reads the latest request, which is the chat one once analyze() or analyzeScreen() has
    // finished, since the model list is asked for first. At least one request must have been
    // recorded. A body that isn't a JSON object gives an empty object, so the comparison fails
    // rather than the read.
    QJsonObject chatBody() const {
        return QJsonDocument::fromJson(m_server->requests.constLast().body).object();
    }

private slots:
    // Runs before the first init(), so the config folder already points at the scratch directory
    // when the first default is written.
    void initTestCase() { qputenv("XDG_CONFIG_HOME", m_config.path().toLocal8Bit()); }
    // The address is stored again every time because the new server has its own, and because a
    // test may have left the default on a dead or refused address.
    void init() {
        m_server = std::make_unique<FakeHttpServer>();
        Platform::Defaults::setValue(Platform::LocalModelClient::baseUrlKey, m_server->base());
    }

    // Status and body are what the model list request gets. A listed model counts as available,
    // and a 503 gets the "still downloading" text. The other rows share one general reason, even
    // where the status is 200.
    void availability_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<Availability>("expected");
        QTest::addColumn<QString>("reason");
        QTest::newRow("a model is listed") << 200 << models << Availability::available << "";
        QTest::newRow("still loading its model")
            << 503
            << QByteArray(R"({"error":{"code":503,"message":"Loading model","type":"unavailable_error"}})")
            << Availability::modelNotReady
            << "On-device AI is still downloading. Try again in a little while.";
        // A 200 isn't enough: with an empty data array there is no model to name in a chat
        // request.
        QTest::newRow("no model listed") << 200 << QByteArray(R"({"object":"list","data":[]})")
                                         << Availability::other << "On-device AI isn’t available right now.";
        QTest::newRow("not a model server")
            << 404 << QByteArray("<html>Not found</html>") << Availability::other
            << "On-device AI isn’t available right now.";
        QTest::newRow("an answer that isn't JSON")
            << 200 << QByteArray("hello") << Availability::other << "On-device AI isn’t available right now.";
    }
    void availability() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(Availability, expected);
        // serve() won't do here, as it always answers the model list with a good one, and that
        // list is the very answer being varied.
        m_server->onRequest(
            [=](const FakeHttpServer::Request &) { return FakeHttpServer::answer(status, body); });
        // The same server answer is read three ways: as the enum, as a yes or no that is true for
        // available alone, and as the text for the user, which is empty when nothing is wrong.
        QCOMPARE(awaitTask(Platform::LocalModelClient::availability()), expected);
        QCOMPARE(awaitTask(AppleBrain::isAvailable()), expected == Availability::available);
        QTEST(awaitTask(AppleBrain::unavailableReason()), "reason");
        // The last of those calls must have been a plain listing, so probing doesn't start a chat.
        QCOMPARE(m_server->requests.constLast().method + ' ' + m_server->requests.constLast().path,
                 QByteArray("GET /v1/models"));
    }

    void noServerAnswering() {
        // The address is taken while the server still exists. After the reset nothing listens on
        // it, so the connection itself fails instead of getting a bad answer.
        const QString base = m_server->base();
        m_server.reset();
        Platform::Defaults::setValue(Platform::LocalModelClient::baseUrlKey, base);
        QVERIFY(!awaitTask(AppleBrain::isAvailable()));
        // A refused connection gives the general reason, not the "still downloading" one that a
        // 503 gives.
        QCOMPARE(awaitTask(AppleBrain::unavailableReason()),
                 QStringLiteral("On-device AI isn’t available right now."));
    }

    void requestForOneEmail() {
        // The test looks at the request, but the answer still has to be readable, or analyze()
        // would throw before the checks are reached.
        serve(200,
              completion(
                  R"({"summary":"s","category":"work","important":true,"needsReply":true,"replies":[]})"));
        // Far longer than the prompt allows, so the cut shows: of the 10000 letters, 2500 are
        // expected to be sent, followed by the line saying that the email continues.
        const MailMessage long10k = message(QString(10000, QLatin1Char('x')));
        awaitTask(AppleBrain().analyze(long10k, QStringLiteral("Sam"), QStringLiteral("short and simple")));
        // Two requests for one analysis: index 0 is the model list, which supplies the model's id,
        // and index 1 is the chat.
        QCOMPARE(m_server->requests.size(), 2);
        const FakeHttpServer::Request &chat = m_server->requests.at(1);
        QCOMPARE(chat.method + ' ' + chat.path, QByteArray("POST /v1/chat/completions"));
        QCOMPARE(chat.headers.value("content-type"), QByteArray("application/json"));
        // Compared as parsed JSON, so key order and spacing don't matter, but the order inside
        // arrays such as required and enum does. An extra or missing key anywhere fails the test.
        QJsonObject expected = QJsonDocument::fromJson(R"({"model":"qwen-tiny","stream":false,
            "response_format":{"type":"json_schema","json_schema":{"name":"Analysis","strict":true,"schema":{
              "title":"Analysis","type":"object","additionalProperties":false,
              "required":["summary","category","important","needsReply","replies"],
              "properties":{
                "summary":{"type":"string","description":"One or two sentences: what it says and what they want"},
                "category":{"title":"Category","type":"string",
                            "enum":["school","family","friends","work","promo","updates","other"]},
                "important":{"type":"boolean"},
                "needsReply":{"type":"boolean"},
                "replies":{"type":"array","description":"2 or 3 reply options, or none","minItems":0,"maxItems":3,
                  "items":{"title":"Reply","type":"object","additionalProperties":false,"required":["label","text"],
                    "properties":{"label":{"type":"string","description":"2 to 5 word label for this reply"},
                                  "text":{"type":"string","description":"The full reply email text"}}}}}}}}})")
                                   .object();
        const QString prompt = QStringLiteral("From: Jordan Park <jordan@example.com>\nSubject: Slides\n\n") +
                               QString(2500, QLatin1Char('x')) + QStringLiteral("\n[…email continues]");
        // Added apart from the literal because its text is computed. The system message comes from
        // the same instructions() call the brain is expected to make with this name and style, so
        // this test checks that they are passed on, not how they are worded.
        expected.insert("messages",
                        QJsonArray{QJsonObject{{"role", "system"},
                                               {"content", instructions(QStringLiteral("Sam"),
                                                                        QStringLiteral("short and simple"))}},
                                   QJsonObject{{"role", "user"}, {"content", prompt}}});
        QCOMPARE(chatBody(), expected);
    }

    void requestForTheScreen() {
        serve(200, completion(R"({"found":false,"from":"","subject":"","summary":"","replies":[]})"));
        const QString words =
            QStringLiteral("Mail\nFrom: Coach Lee <lee@club.org>\nPractice moved to 5 today.");
        // A real, non-empty picture, so that the comparison below means something: the request
        // must be identical with and without it, which shows that the words alone reach the model.
        QImage picture(300, 200, QImage::Format_RGB32);
        picture.fill(Qt::red);
        awaitTask(AppleBrain().analyzeScreen(words, picture, QString(), QStringLiteral("friendly")));
        // Kept before the second call, because chatBody() reads whichever request came last.
        const QJsonObject withPicture = chatBody();
        awaitTask(AppleBrain().analyzeScreen(words, QImage(), QString(), QStringLiteral("friendly")));
        QCOMPARE(chatBody(), withPicture);
        // The expected text is built with screenText() and its limit of 3200, so the test fixes
        // the limit and the heading line, while the trimming itself is taken as given. The empty
        // name is passed through to the instructions as it is.
        QCOMPARE(withPicture.value("messages").toArray(),
                 (QJsonArray{
                     QJsonObject{{"role", "system"}, {"content", screenInstructions(QString(), "friendly")}},
                     QJsonObject{
                         {"role", "user"},
                         {"content", QStringLiteral("Words on the screen:\n") + screenText(words, 3200)}}}));
        const QJsonObject format =
            withPicture.value("response_format").toObject().value("json_schema").toObject();
        QCOMPARE(format.value("name").toString(), QStringLiteral("ScreenEmail"));
        QCOMPARE(format.value("schema").toObject(), QJsonDocument::fromJson(R"({
              "title":"ScreenEmail","type":"object","additionalProperties":false,
              "required":["found","from","subject","summary","replies"],
              "properties":{
                "found":{"type":"boolean","description":"true if an email is open on the screen"},
                "from":{"type":"string","description":"The sender\u0027s name"},
                "subject":{"type":"string"},
                "summary":{"type":"string","description":"One or two sentences: what it says and what they want"},
                "replies":{"type":"array","description":"2 or 3 reply options","minItems":0,"maxItems":3,
                  "items":{"title":"Reply","type":"object","additionalProperties":false,"required":["label","text"],
                    "properties":{"label":{"type":"string","description":"2 to 5 word label for this reply"},
                                  "text":{"type":"string","description":"The full reply email text"}}}}}})")
                                                        .object());
    }

    void readingAnAnswer_data() {
        QTest::addColumn<QString>("content");
        QTest::addColumn<Analysis>("expected");
        // The line breaks here are real ones. In the rows' raw strings the same \n is a JSON
        // escape, which becomes a line break when the content is parsed.
        const Reply a{"Sure thing", "Hi Jordan,\nSure.\nSam"}, b{"Not tomorrow", "Hi Jordan,\nNo.\nSam"};
        // An explicit needsReply wins: it stays false although there is a reply to offer.
        QTest::newRow("every field")
            << R"({"summary":"Wants slides.","category":"work","important":true,"needsReply":false,"replies":[{"label":"Sure thing","text":"Hi Jordan,\nSure.\nSam"}]})"
            << Analysis{"Wants slides.", "work", true, false, {a}};
        // With needsReply left out, the value follows from the replies: two of them make it true
        // here, and the empty list in the next row makes it false.
        QTest::newRow("needsReply missing with two replies")
            << R"({"summary":"s","category":"friends","important":true,"replies":[{"label":"Sure thing","text":"Hi Jordan,\nSure.\nSam"},{"label":"Not tomorrow","text":"Hi Jordan,\nNo.\nSam"}]})"
            << Analysis{"s", "friends", true, true, {a, b}};
        QTest::newRow("needsReply missing without replies")
            << R"({"summary":"s","category":"friends","important":false,"replies":[]})"
            << Analysis{"s", "friends", false, false, {}};
        // The summary falls back to the email's subject, the category to "other" and important to
        // false. Of the three replies, the one without text and the bare string are dropped, and
        // the one left is enough to make needsReply true.
        QTest::newRow("missing fields take their fallbacks")
            << R"({"replies":[{"label":"Sure thing"},"x",{"label":"Not tomorrow","text":"Hi Jordan,\nNo.\nSam"}]})"
            << Analysis{"Slides", "other", false, true, {b}};
        // The schema asks for at most three replies, but that limit binds the model's output.
        // Reading doesn't cut the list.
        QTest::newRow("four replies are all kept")
            << R"({"summary":"s","category":"work","important":true,"needsReply":true,"replies":[{"label":"Sure thing","text":"Hi Jordan,\nSure.\nSam"},{"label":"Sure thing","text":"Hi Jordan,\nSure.\nSam"},{"label":"Sure thing","text":"Hi Jordan,\nSure.\nSam"},{"label":"Sure thing","text":"Hi Jordan,\nSure.\nSam"}]})"
            << Analysis{"s", "work", true, true, {a, a, a, a}};
    }
    void readingAnAnswer() {
        QFETCH(QString, content);
        serve(200, completion(content));
        QTEST(awaitTask(AppleBrain().analyze(message(), QString(), QStringLiteral("friendly"))), "expected");
    }

    void readingAScreenAnswer_data() {
        QTest::addColumn<QString>("content");
        QTest::addColumn<ScreenEmail>("expected");
        const Reply r{"Sounds good", "Hi Coach Lee,\nSounds good!"};
        QTest::newRow("found with replies")
            << R"({"found":true,"from":"Coach Lee","subject":"Practice","summary":"Moved to 5.","replies":[{"label":"Sounds good","text":"Hi Coach Lee,\nSounds good!"}]})"
            << ScreenEmail{true, "Coach Lee", "Practice", "Moved to 5.", {r}};
        // An email with no reply to offer counts as not found, even though the model said true.
        // The other fields are still kept.
        QTest::newRow("found without replies")
            << R"({"found":true,"from":"Coach Lee","subject":"Practice","summary":"x","replies":[]})"
            << ScreenEmail{false, "Coach Lee", "Practice", "x", {}};
        // The reverse doesn't hold: replies don't turn an explicit false into true.
        QTest::newRow("not found, replies kept")
            << R"({"found":false,"from":"","subject":"","summary":"","replies":[{"label":"Sounds good","text":"Hi Coach Lee,\nSounds good!"}]})"
            << ScreenEmail{false, "", "", "", {r}};
        // "yes" is not a boolean, yet with one reply present the result is found. A number for the
        // sender and the missing subject and summary all become empty strings instead of failing
        // the whole answer.
        QTest::newRow("unreadable fields are empty")
            << R"({"found":"yes","from":1,"replies":[{"label":"Sounds good","text":"Hi Coach Lee,\nSounds good!"}]})"
            << ScreenEmail{true, "", "", "", {r}};
    }
    void readingAScreenAnswer() {
        QFETCH(QString, content);
        serve(200, completion(content));
        QTEST(awaitTask(
                  AppleBrain().analyzeScreen(QStringLiteral("words here"), QImage(), QString(), QString())),
              "expected");
    }

    // The rows up to the server error fail by HTTP status and the later ones arrive with status
    // 200, where the fault lies in the finish reason or in the shape of the answer. Where the
    // server sends a message, the description must be exactly that.
    void failuresPassedOn_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("description");
        QTest::newRow("context overflow")
            << 400
            << QByteArray(
                   R"({"error":{"code":400,"message":"the request exceeds the available context size, try increasing it","type":"exceed_context_size_error"}})")
            << Kind::exceededContextWindowSize
            << "the request exceeds the available context size, try increasing it";
        QTest::newRow("loading")
            << 503
            << QByteArray(R"({"error":{"code":503,"message":"Loading model","type":"unavailable_error"}})")
            << Kind::assetsUnavailable << "Loading model";
        QTest::newRow("rate limited") << 429 << QByteArray(R"({"error":{"message":"Too many requests"}})")
                                      << Kind::rateLimited << "Too many requests";
        // With no body there is no message to pass on, so the description is made from the status.
        QTest::newRow("server error")
            << 500 << QByteArray() << Kind::other << "The local model server answered with status 500.";
        // The content is also broken JSON, but the finish reason is what counts: "length" is
        // reported as a full context, not as an unreadable answer.
        QTest::newRow("the answer ran out of room")
            << 200 << completion(QStringLiteral("{\"summary\":\"s"), QStringLiteral("length"))
            << Kind::exceededContextWindowSize << "The answer didn’t fit in the model’s context.";
        // Empty content isn't JSON either, and again the finish reason decides the kind.
        QTest::newRow("content filter")
            << 200 << completion("", QStringLiteral("content_filter")) << Kind::guardrailViolation
            << "The model’s content filter stopped the answer.";
        QTest::newRow("content not JSON") << 200 << completion("Sure! Here it is.") << Kind::unreadable
                                          << "The local model sent an unreadable answer.";
        // An array parses as JSON, but the fields can only be read from an object.
        QTest::newRow("content JSON but not an object")
            << 200 << completion("[]") << Kind::unreadable << "The local model sent an unreadable answer.";
        QTest::newRow("no choice") << 200 << QByteArray(R"({"choices":[]})") << Kind::unreadable
                                   << "The local model sent an unreadable answer.";
        QTest::newRow("an answer that isn't JSON") << 200 << QByteArray("<html>") << Kind::unreadable
                                                   << "The local model sent an unreadable answer.";
    }
    void failuresPassedOn() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        serve(status, body);
        // The same failure goes through both entry points, analyze() first and analyzeScreen()
        // second, and must come out alike.
        for (int screen = 0; screen < 2; ++screen) {
            try {
                if (screen)
                    awaitTask(
                        AppleBrain().analyzeScreen(QStringLiteral("words"), QImage(), QString(), QString()));
                else
                    awaitTask(AppleBrain().analyze(message(), QString(), QString()));
                // Reached when nothing was thrown. QFAIL returns from the test function, so a
                // wrongly successful call can't slip through to the next round.
                QFAIL("no error");
            } catch (const Platform::LocalModelError &e) {
                QTEST(e.kind(), "kind");
                QTEST(e.description(), "description");
            }
        }
    }

    void modelListFailures() {
        // Answers every path with the 503, unlike serve(), so the failure hits the model list and
        // not the chat.
        m_server->onRequest([](const FakeHttpServer::Request &) {
            return FakeHttpServer::answer(
                503, R"({"error":{"code":503,"message":"Loading model","type":"unavailable_error"}})");
        });
        try {
            awaitTask(AppleBrain().analyze(message(), QString(), QString()));
            QFAIL("no error");
        } catch (const Platform::LocalModelError &e) {
            QCOMPARE(e.kind(), Kind::assetsUnavailable);
        }
        QCOMPARE(m_server->requests.size(), 1); // no chat without a model

        // Second case: no server at all. The error is then a NetworkError instead of a
        // LocalModelError, so callers have to be ready for both types.
        const QString base = m_server->base();
        m_server.reset();
        Platform::Defaults::setValue(Platform::LocalModelClient::baseUrlKey, base);
        try {
            awaitTask(AppleBrain().analyze(message(), QString(), QString()));
            QFAIL("no error");
        } catch (const Platform::NetworkError &e) {
            QCOMPARE(e.kind(), Platform::NetworkError::Kind::failed);
        }
    }

    // The address is plain http to a host that isn't this machine. The probe turns that into a
    // simple no, while analyze() throws, and the kind insecure tells a refused address from a
    // connection that failed.
    void remoteServerRefused() {
        Platform::Defaults::setValue(Platform::LocalModelClient::baseUrlKey,
                                     QStringLiteral("http://10.1.2.3:8080"));
        QVERIFY(!awaitTask(AppleBrain::isAvailable()));
        try {
            awaitTask(AppleBrain().analyze(message(), QString(), QString()));
            QFAIL("no error");
        } catch (const Platform::NetworkError &e) {
            QCOMPARE(e.kind(), Platform::NetworkError::Kind::insecure);
        }
    }
};

// The moc file included below is needed because the Q_OBJECT class is declared in this source file
// and not in a header.
QTEST_MAIN(TstAppleBrain)
#include "tst_apple_brain.moc"
