// The two chat back-ends against loopback servers speaking the real wire formats: Claude's streamed
// server-sent events over HTTPS (a test CA made for the run) and the local model server's
// OpenAI-compatible chat stream over plain http.
#include "Platform/AwaitTask.h"
#include "Platform/Cancellation.h"
#include "Platform/ClaudeClient.h"
#include "Platform/Defaults.h"
#include "Platform/LocalModelClient.h"
#include "Platform/ModelHttp.h"
#include "Platform/NetworkError.h"
#include "ScreenKit/Core/AppleChat.h"
#include "ScreenKit/Core/BrainError.h"
#include "ScreenKit/Core/ClaudeChat.h"
#include "ScreenKit/Core/Prompting.h"
#include "servers/FakeHttpServer.h"
#include "servers/TestCertificates.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

using namespace ScreenKit;
using Piece = FakeHttpServer::Piece;
// appleErrors_data keeps a whole server script in a table column, and QtTest passes column values
// through Qt's meta-type system, so the type has to be known there.
Q_DECLARE_METATYPE(FakeHttpServer::Script)

namespace {

// Builds a look with a plain white picture of 640 by 400. That is small enough for
// ClaudeChat::jpeg to leave its size alone, which claudeConversationWithLook relies on when it
// measures the picture that was sent.
ScreenLook fixtureLook(const QStringList &lines = {QStringLiteral("Essay due Friday"),
                                                   QStringLiteral("Read chapter 4")}) {
    // A QImage made from a size has undefined pixels until it is filled.
    QImage picture(640, 400, QImage::Format_RGB32);
    picture.fill(Qt::white);
    return ScreenLook{
        picture, QStringLiteral("Notes"), QStringLiteral("History essay"), std::nullopt, false, lines, {}};
}

// The blank line at the end closes the event in the server-sent events format, so the results can
// simply be joined into a stream.
QByteArray sse(const QByteArray &type, const QByteArray &json) {
    return "event: " + type + "\ndata: " + json + "\n\n";
}

// The JSON goes through QJsonDocument so that line breaks and quotes in the text are escaped. A
// raw line break, as in the rows with "\n", would split the data line in two.
QByteArray textDelta(const QString &text) {
    const QJsonObject event{{"type", "content_block_delta"},
                            {"index", 0},
                            {"delta", QJsonObject{{"type", "text_delta"}, {"text", text}}}};
    return sse("content_block_delta", QJsonDocument(event).toJson(QJsonDocument::Compact));
}

// The reason is pasted in as raw JSON, so a caller passes the quotes along ("\"end_turn\"") or a
// bare null.
QByteArray stopReason(const QByteArray &reason) {
    return sse("message_delta", "{\"type\":\"message_delta\",\"delta\":{\"stop_reason\":" + reason + "}}");
}

// A whole Claude stream that writes the pieces and stops for the reason.
QByteArray claudeAnswer(const QStringList &pieces, const QByteArray &reason = "\"end_turn\"") {
    // The opening event and the keep-alive comment carry no answer text. They are here so that
    // each stream built this way also checks that the reader passes over them.
    QByteArray s =
        sse("message_start", "{\"type\":\"message_start\",\"message\":{\"id\":\"m1\"}}") + ": keep-alive\n\n";
    for (const QString &p : pieces)
        s += textDelta(p);
    return s + stopReason(reason) + sse("message_stop", "{\"type\":\"message_stop\"}");
}

// As in stopReason, the finish reason is raw JSON. The default null means that the answer goes on
// after this chunk.
QByteArray chunk(const QJsonObject &delta, const QByteArray &finish = "null") {
    return "data: {\"id\":\"c1\",\"object\":\"chat.completion.chunk\",\"choices\":[{\"index\":0,\"delta\":" +
           QJsonDocument(delta).toJson(QJsonDocument::Compact) + ",\"finish_reason\":" + finish + "}]}\n\n";
}

// Follows the order of a complete stream: a chunk with the role and no content, the pieces, an
// empty delta with the finish reason, then the [DONE] line. Tests for broken streams use chunk
// directly to leave the ending out.
QByteArray localAnswer(const QStringList &pieces) {
    QByteArray s = chunk(QJsonObject{{"role", "assistant"}});
    for (const QString &p : pieces)
        s += chunk(QJsonObject{{"content", p}});
    return s + chunk(QJsonObject{}, "\"stop\"") + "data: [DONE]\n\n";
}

// What one question led to, gathered in one place so that a test can compare a failure as easily
// as an answer.
struct Outcome {
    QString answer;
    QString error; // the failure's description, empty on success
    // Tells a cancelled request from other network failures. The error text is filled in for both.
    bool cancelled = false;
    // The texts handed to the progress callback, in order. The tests expect each to be the whole
    // answer so far: the pieces "A" and "B" give "A", then "AB".
    QStringList updates;
};

// Sends one question, waits for the end and turns the two expected exception types into fields.
// Another type passes through and fails the test. Updates that came before a failure are kept, so
// a test can check what was shown of a broken answer.
Outcome ask(Chat &chat, const QString &question, QPointer<Platform::Cancellation> cancel = {}) {
    Outcome o;
    try {
        // The callback writes into the local Outcome by reference. That holds because the wait for
        // the task ends before the function returns.
        o.answer = awaitTask(chat.send(
            question, [&o](const QString &t) { o.updates << t; }, cancel));
    } catch (const BrainError &e) {
        o.error = e.description();
    } catch (const Platform::NetworkError &e) {
        // Cancellation arrives as a kind of NetworkError, not as a type of its own, so the kind
        // has to be looked at.
        o.cancelled = e.kind() == Platform::NetworkError::Kind::cancelled;
        o.error = e.description();
    }
    return o;
}

// A body that isn't a JSON object gives an empty object, so a malformed request shows up as a
// failed comparison in the test.
QJsonObject bodyOf(const FakeHttpServer::Request &r) {
    return QJsonDocument::fromJson(r.body).object();
}

} // namespace

// QtTest runs initTestCase once, then init before each test and each row of a data table. A slot
// whose name ends in _data fills the table for the slot without that ending.
class TstScreenChats : public QObject {
    Q_OBJECT
    QTemporaryDir m_certs;
    // Takes the place of the user's configuration folder, so that the addresses written by init
    // don't end up among real settings.
    QTemporaryDir m_config;
    // Both servers are replaced in init, so request lists start empty and a test can count its
    // requests from index 0.
    std::unique_ptr<FakeHttpServer> m_claude;
    std::unique_ptr<FakeHttpServer> m_local;

    // Sets the reply for the requests from now on, until the next call replaces it. Tests with two
    // questions therefore call it again between them. The stream is captured by value, because the
    // handler runs after this function has returned.
    void claudeSays(const QByteArray &stream, int status = 200) {
        m_claude->onRequest([=](const FakeHttpServer::Request &) {
            // A failure goes out as plain JSON, since an error reply isn't an event stream.
            return FakeHttpServer::chunked(status, {{stream, 0}},
                                           status == 200 ? "text/event-stream" : "application/json");
        });
    }
    // The local server lists one model and answers each chat request with the next script.
    void localSays(QList<FakeHttpServer::Script> scripts) {
        // The handler takes scripts off the list while it runs. A shared pointer allows that from
        // a lambda that isn't mutable, and copies of the handler would still work through the same
        // list.
        auto queue = std::make_shared<QList<FakeHttpServer::Script>>(std::move(scripts));
        m_local->onRequest([queue](const FakeHttpServer::Request &r) {
            // Requests for the model list don't use up a script, so the scripts line up with the
            // chat requests however often the client asks for the list.
            if (r.path == "/v1/models")
                return FakeHttpServer::answer(200, "{\"object\":\"list\",\"data\":[{\"id\":\"tiny\"}]}");
            // One chat request too many gets an error the test can see. Taking the first item of
            // an empty list isn't allowed.
            if (queue->isEmpty()) return FakeHttpServer::answer(500, "{}");
            return queue->takeFirst();
        });
    }
    // Wraps the events as a successful reply in a single piece, for use as one entry in localSays.
    static FakeHttpServer::Script streamOf(const QByteArray &events) {
        return FakeHttpServer::chunked(200, {{events, 0}}, "text/event-stream");
    }
    // The chat requests the local server got, as their message lists.
    QList<QJsonArray> localChats() const {
        // Requests for the model list are left out, so index 0 is the first chat request whatever
        // was asked before it.
        QList<QJsonArray> out;
        for (const FakeHttpServer::Request &r : m_local->requests)
            if (r.path == "/v1/chat/completions") out << bodyOf(r).value("messages").toArray();
        return out;
    }

private slots:
    void initTestCase() {
        // Set before the first setting is written in init, because a configuration path that has
        // been looked up already may not follow a later change.
        qputenv("XDG_CONFIG_HOME", m_config.path().toLocal8Bit());
        const QList<QSslCertificate> ca = makeTestCertificates(m_certs.path());
        // A failed check leaves the function here, and QtTest then doesn't run the tests, which
        // would otherwise fail one by one on the HTTPS connection.
        QVERIFY(!ca.isEmpty());
        // The certificates must be known before the first HTTPS request, or the client would turn
        // down the test server's certificate.
        Platform::ModelHttp::addCaCertificates(ca);
    }
    void init() {
        // The folder of certificates makes this server speak HTTPS. The local one below gets none
        // and speaks plain http.
        m_claude = std::make_unique<FakeHttpServer>(m_certs.path());
        m_local = std::make_unique<FakeHttpServer>();
        // The new servers may have new addresses, so both are stored again. This also undoes the
        // closed port that claudeCannotBeReached leaves in the setting.
        Platform::Defaults::setValue(Platform::ClaudeClient::baseUrlKey, m_claude->base());
        Platform::Defaults::setValue(Platform::LocalModelClient::baseUrlKey, m_local->base());
    }

    // --- Claude

    void claudeConversationWithLook() {
        // Two questions in one conversation: the first must carry the picture, the second must
        // repeat the first exchange unchanged and add nothing but its own text.
        claudeSays(claudeAnswer({"Your essay ", "is due Friday."}));
        ClaudeChat chat(QStringLiteral("sk-test-77"), fixtureLook(), AnswerLength::short_);
        const Outcome first = ask(chat, QStringLiteral("When is it due?"));
        QCOMPARE(first.error, QString());
        QCOMPARE(first.answer, QStringLiteral("Your essay is due Friday."));
        QCOMPARE(first.updates, (QStringList{"Your essay ", "Your essay is due Friday."}));

        // The reference is used only until the second question is sent, since a list that grows
        // may move its items. What is needed later is copied into body.
        const FakeHttpServer::Request &r = m_claude->requests.at(0);
        QCOMPARE(r.headers.value("x-api-key"), QByteArray("sk-test-77"));
        const QJsonObject body = bodyOf(r);
        // QJsonObject returns its keys sorted, so this comparison fails on a missing field and on
        // an extra one too.
        QCOMPARE(QStringList(body.keys()), (QStringList{"fallbacks", "max_tokens", "messages", "model",
                                                        "output_config", "stream", "system"}));
        QCOMPARE(body.value("stream"), QJsonValue(true));
        // The short answer length is expected to ask for low effort as well as to change the
        // system text checked below.
        QCOMPARE(body.value("output_config").toObject(), (QJsonObject{{"effort", "low"}}));
        QCOMPARE(body.value("model").toString(), Platform::ClaudeClient::model);
        QCOMPARE(body.value("system").toString(), chat.system());
        QVERIFY(chat.system().contains(instruction(AnswerLength::short_)));
        const QJsonArray content =
            body.value("messages").toArray().at(0).toObject().value("content").toArray();
        // The first message has three parts in a fixed order: the picture, a sentence saying what
        // it shows, and the question.
        QCOMPARE(content.size(), 3);
        const QJsonObject source = content.at(0).toObject().value("source").toObject();
        QCOMPARE(source.value("media_type").toString(), QStringLiteral("image/jpeg"));
        // Decoding the data proves that it is a real JPEG in base64, which the stated media type
        // alone wouldn't show.
        const QImage sent =
            QImage::fromData(QByteArray::fromBase64(source.value("data").toString().toLatin1()), "JPEG");
        QCOMPARE(sent.size(), QSize(640, 400));
        QCOMPARE(content.at(1).toObject().value("text").toString(),
                 QStringLiteral("This is a picture of my screen right now: a window in Notes called "
                                "“History essay”."));
        QCOMPARE(content.at(2).toObject(), (QJsonObject{{"type", "text"}, {"text", "When is it due?"}}));

        claudeSays(claudeAnswer({"Yes."}));
        QCOMPARE(ask(chat, QStringLiteral("Is that this week?")).answer, QStringLiteral("Yes."));
        // Three messages are expected: the first question, its answer and the new question.
        const QJsonArray second = bodyOf(m_claude->requests.at(1)).value("messages").toArray();
        QCOMPARE(second.size(), 3);
        // The first message must come back exactly as it was sent, picture included, because the
        // request carries the conversation so far.
        QCOMPARE(second.at(0).toObject(), body.value("messages").toArray().at(0).toObject());
        // The two streamed pieces are stored as one joined text, not as two parts.
        QCOMPARE(second.at(1).toObject(),
                 (QJsonObject{{"role", "assistant"},
                              {"content", QJsonArray{QJsonObject{{"type", "text"},
                                                                 {"text", "Your essay is due Friday."}}}}}));
        // The picture isn't attached a second time: the new question is a single text part.
        QCOMPARE(second.at(2).toObject().value("content").toArray(),
                 (QJsonArray{QJsonObject{{"type", "text"}, {"text", "Is that this week?"}}}));
        // The history counts messages, not exchanges: two questions and two answers make 4.
        QCOMPARE(chat.history().size(), 4);
    }

    void claudeWithoutLookSendsOnlyTheQuestion() {
        claudeSays(claudeAnswer({"Paris."}));
        ClaudeChat chat(QStringLiteral("k"), std::nullopt, AnswerLength::normal);
        QCOMPARE(ask(chat, QStringLiteral("Capital of France?")).answer, QStringLiteral("Paris."));
        // Comparing the whole list also rules out an empty picture part or a caption when there is
        // no look.
        QCOMPARE(
            bodyOf(m_claude->requests.at(0)).value("messages").toArray(),
            (QJsonArray{QJsonObject{
                {"role", "user"},
                {"content", QJsonArray{QJsonObject{{"type", "text"}, {"text", "Capital of France?"}}}}}}));
    }

    // The picture goes with the first question in the history. A failed question must leave no
    // trace there, or the next one would be sent as a follow-up without the picture.
    void claudeFailedFirstQuestionSendsThePictureAgain() {
        claudeSays("{\"type\":\"error\",\"error\":{\"type\":\"rate_limit_error\",\"message\":\"slow down\"}}",
                   429);
        ClaudeChat chat(QStringLiteral("k"), fixtureLook(), AnswerLength::normal);
        QCOMPARE(ask(chat, QStringLiteral("Hi")).error,
                 QStringLiteral("Claude is busy (too many requests). Try again in a minute."));
        QVERIFY(chat.history().isEmpty());
        // Replaces the 429 reply, so the same chat object can succeed on its second try.
        claudeSays(claudeAnswer({"Hello."}));
        QCOMPARE(ask(chat, QStringLiteral("Hi again")).answer, QStringLiteral("Hello."));
        const QJsonArray messages = bodyOf(m_claude->requests.at(1)).value("messages").toArray();
        QCOMPARE(messages.size(), 1);
        // Three parts again, as for a first question. A single one would mean that the picture was
        // lost with the failed try.
        QCOMPARE(messages.at(0).toObject().value("content").toArray().size(), 3);
    }

    void claudeStream_data() {
        // The rows built without claudeAnswer have no stop reason and no closing event, yet those
        // without an error event are expected to succeed: for this back-end a stream that ends
        // normally counts as complete.
        QTest::addColumn<QByteArray>("stream");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QStringList>("updates");

        QTest::newRow("event names, comments and blank lines are skipped; data: with and without a blank")
            << QByteArray("event: content_block_delta\n: ping\n\n"
                          "data:{\"type\":\"content_block_delta\",\"delta\":{\"type\":\"text_delta\","
                          "\"text\":\"A\"}}\n"
                          "\n") +
                   textDelta("B")
            << "AB" << QString() << QStringList{"A", "AB"};
        QTest::newRow("thinking deltas add nothing")
            << QByteArray("data: {\"type\":\"content_block_delta\",\"delta\":{\"type\":\"thinking_delta\","
                          "\"thinking\":\"hmm\"}}\n") +
                   textDelta("Done.")
            << "Done." << QString() << QStringList{"Done."};
        // Each of the four lines fails in its own way: not JSON, a number, an object without a
        // type, and a type that isn't a string. None may end the stream, as the text after them
        // must still arrive.
        QTest::newRow("lines that are not JSON objects or lack a type are skipped")
            << QByteArray(
                   "data: [DONE]\ndata: 42\ndata: {\"delta\":{\"text\":\"x\"}}\ndata: {\"type\":7}\n") +
                   textDelta("ok")
            << "ok" << QString() << QStringList{"ok"};
        // The note is added once the stream is over, so the callback doesn't see it and the last
        // update differs from the answer.
        QTest::newRow("max_tokens adds the note to the answer only")
            << claudeAnswer({"Long ", "text"}, "\"max_tokens\"")
            << "Long text\n\n(The answer was cut off because it got very long.)" << QString()
            << QStringList{"Long ", "Long text"};
        // The null arrives after max_tokens. If it replaced the earlier reason, the note about the
        // cut would be missing.
        QTest::newRow("a null stop reason keeps the earlier one")
            << claudeAnswer({"Long"}, "\"max_tokens\"") + stopReason("null")
            << "Long\n\n(The answer was cut off because it got very long.)" << QString()
            << QStringList{"Long"};
        // An answer made of blanks counts as none, but its pieces have already gone to the
        // callback by then, so the updates are not empty.
        QTest::newRow("only blanks and line breaks")
            << claudeAnswer({" \n", "\t "}) << QString() << "Claude didn’t send an answer. Try again."
            << QStringList{" \n", " \n\t "};
        // An empty answer with the reason refusal gets a sentence of its own instead of the one
        // for a missing answer.
        QTest::newRow("nothing, refusal") << claudeAnswer({}, "\"refusal\"") << QString()
                                          << "Claude declined to answer this one." << QStringList{};
        // The error ends the reading: " more" never reaches the callback, and "Half" is kept only
        // in the updates.
        QTest::newRow("an error event discards the text")
            << textDelta("Half") +
                   sse("error", "{\"type\":\"error\",\"error\":{\"type\":\"overloaded_error\",\"message\":"
                                "\"Overloaded\"}}") +
                   textDelta(" more")
            << QString() << "Claude had a problem: Overloaded" << QStringList{"Half"};
        QTest::newRow("an error event without a message")
            << sse("error", "{\"type\":\"error\",\"error\":{}}") << QString()
            << "Claude had a problem: unknown problem" << QStringList{};
        // Blanks are ignored when judging whether there is an answer, but the text itself is
        // passed on as it came.
        QTest::newRow("answer returned untrimmed") << claudeAnswer({"\n  Hi  \n"}) << "\n  Hi  \n"
                                                   << QString() << QStringList{"\n  Hi  \n"};
    }
    void claudeStream() {
        QFETCH(QByteArray, stream);
        QFETCH(QString, answer);
        QFETCH(QString, error);
        QFETCH(QStringList, updates);
        claudeSays(stream);
        ClaudeChat chat(QStringLiteral("k"), std::nullopt, AnswerLength::normal);
        const Outcome o = ask(chat, QStringLiteral("Question"));
        QCOMPARE(o.error, error);
        QCOMPARE(o.answer, answer);
        QCOMPARE(o.updates, updates);
        // A success stores the question and the answer together, a failure stores neither. A
        // question left alone would break the turn order of the next request.
        QCOMPARE(chat.history().size(), error.isEmpty() ? 2 : 0);
    }

    void claudeHttpProblem_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("sentence");
        const QByteArray message =
            "{\"type\":\"error\",\"error\":{\"type\":\"x\",\"message\":\"Credit low\"}}";
        // For 401, 429 and 529 the server's message is ignored in favour of a fixed sentence,
        // although the body has one. Other statuses show the message if it can be read.
        QTest::newRow("401") << 401 << message << "Claude didn’t accept your API key. Check it in Settings.";
        QTest::newRow("403") << 403 << QByteArray()
                             << "Claude didn’t accept your API key. Check it in Settings.";
        QTest::newRow("429") << 429 << message
                             << "Claude is busy (too many requests). Try again in a minute.";
        QTest::newRow("529") << 529 << message << "Claude is overloaded right now. Try again in a minute.";
        QTest::newRow("500 empty") << 500 << QByteArray() << "Claude error 500.";
        QTest::newRow("402 with a message") << 402 << message << "Claude error 402: Credit low.";
        QTest::newRow("400 body not JSON") << 400 << QByteArray("<html>bad</html>") << "Claude error 400.";
        QTest::newRow("message not a string")
            << 400 << QByteArray("{\"error\":{\"message\":5}}") << "Claude error 400.";
        // One line of any length is read whole.
        const QByteArray longMessage(4500, 'm');
        // The 4,500 characters are above the limit of the next row, but the limit is checked
        // between lines, so a single line still comes through complete.
        QTest::newRow("one line of 4,500 characters")
            << 500 << "{\"error\":{\"message\":\"" + longMessage + "\"}}"
            << QStringLiteral("Claude error 500: ") + QString::fromLatin1(longMessage) + ".";
        // Many short lines: reading stops at the line that brings the text past 4,000 characters, so
        // an object spread over the later lines doesn't read.
        QByteArray spread = "{\"error\":{\"message\":\"late\"},\n";
        // The lines add up to more than 9,000 characters, so reading stops long before the closing
        // brace. What was read is not valid JSON, and the sentence falls back to the bare status
        // even though the message stood in the first line.
        for (int i = 0; i < 500; ++i)
            spread += "\"pad" + QByteArray::number(i) + "\":\"0123456\",\n";
        spread += "\"end\":1}";
        QTest::newRow("many short lines, cut after 4,000 characters") << 500 << spread << "Claude error 500.";
        // The same shape with 10 filler lines comes to about 200 characters, so the closing brace
        // is reached and the message is found.
        QByteArray short_ = "{\"error\":{\"message\":\"short\"},\n";
        for (int i = 0; i < 10; ++i)
            short_ += "\"pad" + QByteArray::number(i) + "\":\"0123456\",\n";
        short_ += "\"end\":1}";
        QTest::newRow("a few short lines, joined without line ends")
            << 500 << short_ << "Claude error 500: short.";
    }
    void claudeHttpProblem() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, sentence);
        m_claude->onRequest(
            [=](const FakeHttpServer::Request &) { return FakeHttpServer::answer(status, body); });
        ClaudeChat chat(QStringLiteral("k"), std::nullopt, AnswerLength::normal);
        QCOMPARE(ask(chat, QStringLiteral("Hi")).error, sentence);
    }

    void claudeCannotBeReached() {
        // Listening first makes the system pick a free port. Once the socket is closed nothing
        // answers there, and the connection is refused.
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        // Has to be read before closing, because a server that isn't listening reports port 0.
        const quint16 port = closed.serverPort();
        closed.close();
        Platform::Defaults::setValue(Platform::ClaudeClient::baseUrlKey,
                                     QStringLiteral("http://127.0.0.1:%1").arg(port));
        ClaudeChat chat(QStringLiteral("k"), std::nullopt, AnswerLength::normal);
        const Outcome o = ask(chat, QStringLiteral("Hi"));
        QCOMPARE(o.error,
                 QStringLiteral("Can’t reach Claude. Check your internet connection and try again."));
        // A refused connection must not pass for a cancelled one, since both arrive as network
        // failures.
        QVERIFY(!o.cancelled);
    }

    void claudeCancelledBeforeTheHead() {
        m_claude->onRequest([](const FakeHttpServer::Request &) {
            FakeHttpServer::Script s;
            s.hold = true; // never answers
            return s;
        });
        Platform::Cancellation cancel;
        // The timer fires while ask is waiting, at a point where the server has the request but
        // has sent no status line or headers.
        QTimer::singleShot(150, &cancel, &Platform::Cancellation::cancel);
        ClaudeChat chat(QStringLiteral("k"), std::nullopt, AnswerLength::normal);
        QElapsedTimer clock;
        clock.start();
        const Outcome o = ask(chat, QStringLiteral("Hi"), &cancel);
        QVERIFY(o.cancelled);
        // With a server that never answers, a wait that ends well within 2 seconds was ended by
        // the cancel at 150 ms and not by a long timeout.
        QVERIFY(clock.elapsed() < 2000);
    }

    void claudeCancelledWhileStreaming() {
        m_claude->onRequest([](const FakeHttpServer::Request &) {
            return FakeHttpServer::chunked(200, {{textDelta("Part one"), 0}}, "text/event-stream", false);
        });
        Platform::Cancellation cancel;
        ClaudeChat chat(QStringLiteral("k"), std::nullopt, AnswerLength::normal);
        Outcome o;
        try {
            // Calls send directly, because the callback has to cancel and ask offers no way in for
            // that.
            awaitTask(chat.send(
                QStringLiteral("Hi"),
                [&](const QString &t) {
                    o.updates << t;
                    // Cancels from inside the progress callback, so send must cope with being
                    // stopped while it is handing out an update.
                    cancel.cancel();
                },
                &cancel));
        } catch (const Platform::NetworkError &e) {
            o.cancelled = e.kind() == Platform::NetworkError::Kind::cancelled;
        }
        QVERIFY(o.cancelled);
        QCOMPARE(o.updates, QStringList{"Part one"});
        // The partial text has been shown but must not enter the history as if it were an answer.
        QVERIFY(chat.history().isEmpty());
    }

    void claudeStreamBreaksOff() {
        m_claude->onRequest([this](const FakeHttpServer::Request &) {
            // Started when the request arrives, the timer gives "Half" 200 ms to reach the client
            // before the connection is cut. Cutting at once could lose the update that is checked
            // below.
            QTimer::singleShot(200, m_claude.get(), [this] { m_claude->dropAll(); });
            return FakeHttpServer::chunked(200, {{textDelta("Half"), 0}}, "text/event-stream", false);
        });
        ClaudeChat chat(QStringLiteral("k"), std::nullopt, AnswerLength::normal);
        const Outcome o = ask(chat, QStringLiteral("Hi"));
        QVERIFY(!o.error.isEmpty());
        // The sentences made for Claude's own errors start with its name. A broken connection must
        // keep the network's description instead.
        QVERIFY(!o.error.startsWith(QStringLiteral("Claude")));
        QCOMPARE(o.updates, QStringList{"Half"});
        QVERIFY(chat.history().isEmpty());
    }

    void jpegOfTheScreen() {
        // Twice the allowed width: 4000 by 1000 must shrink to 2000 by 500, with the shape kept.
        QImage wide(4000, 1000, QImage::Format_ARGB32);
        wide.fill(Qt::transparent);
        const QImage scaled = QImage::fromData(*ClaudeChat::jpeg(wide), "JPEG");
        QCOMPARE(scaled.size(), QSize(2000, 500));
        // JPEG has no transparency, and a clear pixel would turn black if it weren't laid over
        // white. The test allows for slightly less than full white because the compression loses
        // detail.
        QCOMPARE(QColor(scaled.pixel(10, 10)).lightness() > 250, true);
        // A picture below the limit must not be enlarged. Its pixels are left undefined, which is
        // fine as only the size is compared.
        QCOMPARE(QImage::fromData(*ClaudeChat::jpeg(QImage(300, 200, QImage::Format_RGB32)), "JPEG").size(),
                 QSize(300, 200));
        // An empty image gives no value instead of empty data, so a caller has to check before
        // using the result.
        QCOMPARE(ClaudeChat::jpeg(QImage()), std::nullopt);
    }

    // --- On-device

    void appleConversationWithLook() {
        localSays({streamOf(localAnswer({"It is ", "due Friday."})), streamOf(localAnswer({"Yes."}))});
        QString text;
        // Each turn adds 6 characters, "word0 " for example, so the text has 6,000 and goes past
        // the 5,000 allowed for a first question.
        for (int i = 0; i < 1000; ++i)
            text += QStringLiteral("word%1 ").arg(i % 10);
        ScreenLook look = fixtureLook({text});
        AppleChat chat(look, AnswerLength::detailed);
        const Outcome first = ask(chat, QStringLiteral("When?"));
        QCOMPARE(first.answer, QStringLiteral("It is due Friday."));
        QCOMPARE(first.updates, (QStringList{"It is ", "It is due Friday."}));
        QCOMPARE(ask(chat, QStringLiteral("Sure?")).answer, QStringLiteral("Yes."));

        const QList<QJsonArray> chats = localChats();
        QCOMPARE(chats.size(), 2);
        // The instructions travel as a system message at the head of the list, so the user's first
        // question is at index 1.
        QCOMPARE(chats.at(0).at(0).toObject(),
                 (QJsonObject{{"role", "system"}, {"content", chat.instructions()}}));
        QVERIFY(chat.instructions().contains(instruction(AnswerLength::detailed)));
        QCOMPARE(chats.at(0).at(1).toObject().value("content").toString(),
                 Prompting::screenText(look, 5000) + "My request: When?");
        // Makes sure that the text really was cut. Without this, the comparison above would also
        // hold for a text that fits.
        QVERIFY(Prompting::screenText(look, 5000).contains(QStringLiteral("[…more text not shown]")));
        // System message, first question, its answer and the new question. The screen text stays
        // in the first question, and the new one is sent bare.
        QCOMPARE(chats.at(1).size(), 4);
        QCOMPARE(chats.at(1).at(2).toObject(),
                 (QJsonObject{{"role", "assistant"}, {"content", "It is due Friday."}}));
        QCOMPARE(chats.at(1).at(3).toObject(), (QJsonObject{{"role", "user"}, {"content", "Sure?"}}));
        // Unlike ClaudeChat's history, this counts exchanges: two questions with their answers are
        // 2.
        QCOMPARE(chat.turns(), 2);
    }

    void appleWithoutLookSendsTheBareQuestion() {
        localSays({streamOf(localAnswer({"Paris."}))});
        AppleChat chat(std::nullopt, AnswerLength::normal);
        QCOMPARE(ask(chat, QStringLiteral("Capital of France?")).answer, QStringLiteral("Paris."));
        // Without a look, the words "My request: " are left out too, as there is no screen text to
        // set the question apart from.
        QCOMPARE(localChats().at(0).at(1).toObject().value("content").toString(),
                 QStringLiteral("Capital of France?"));
    }

    void appleStartsOverWhenTheContextRunsFull() {
        const FakeHttpServer::Script overflow = FakeHttpServer::answer(
            400, "{\"error\":{\"code\":400,\"message\":\"the request exceeds the available context size, try "
                 "increasing it\",\"type\":\"exceed_context_size_error\"}}");
        // Longer than the 600 characters that a fresh start takes over, so the cut can be seen.
        const QString longAnswer = QString(700, QLatin1Char('a'));
        // Five replies for three questions: the first two questions each overflow once and are
        // sent again, the third goes through at once.
        localSays({overflow, streamOf(localAnswer({longAnswer})), overflow, streamOf(localAnswer({"Again."})),
                   streamOf(localAnswer({"Bare."}))});
        const ScreenLook look = fixtureLook();
        AppleChat chat(look, AnswerLength::normal);

        // First question: the fresh start carries the shorter screen text and no last answer.
        const Outcome first = ask(chat, QStringLiteral("One"));
        // The caller sees just the answer. The overflow and the second try stay hidden.
        QCOMPARE(first.answer, longAnswer);
        QList<QJsonArray> chats = localChats();
        QCOMPARE(chats.size(), 2);
        QCOMPARE(chats.at(1).size(), 2);
        QCOMPARE(chats.at(1).at(1).toObject().value("content").toString(),
                 Prompting::screenText(look, 2000) + "My request: One");
        QCOMPARE(chat.turns(), 1);

        // A later overflow brings the start of the last answer along; the history starts anew.
        QCOMPARE(ask(chat, QStringLiteral("Two")).answer, QStringLiteral("Again."));
        chats = localChats();
        // The try that overflowed still carried the full conversation: system message, first
        // question, long answer and new question.
        QCOMPARE(chats.at(2).size(), 4);
        // The retry has dropped the old exchange and holds the system message and one question.
        QCOMPARE(chats.at(3).size(), 2);
        // Of the 700 characters of the last answer, 600 are carried over, placed between the
        // screen text and the request.
        QCOMPARE(chats.at(3).at(1).toObject().value("content").toString(),
                 Prompting::screenText(look, 2000) +
                     "Your last answer was: " + QString(600, QLatin1Char('a')) + "\n\nMy request: Two");
        // Still 1 after two answered questions, because the fresh start dropped the first
        // exchange.
        QCOMPARE(chat.turns(), 1);
        QCOMPARE(chat.lastAnswer(), QStringLiteral("Again."));

        QCOMPARE(ask(chat, QStringLiteral("Three")).answer, QStringLiteral("Bare."));
        chats = localChats();
        // After a restart the conversation goes on as usual: the screen text isn't repeated for
        // the next question.
        QCOMPARE(chats.at(4).last().toObject().value("content").toString(), QStringLiteral("Three"));
        QCOMPARE(chats.at(4).size(), 4);
    }

    void appleSecondOverflowFails() {
        const FakeHttpServer::Script overflow = FakeHttpServer::answer(
            400,
            "{\"error\":{\"message\":\"context size exceeded\",\"type\":\"exceed_context_size_error\"}}");
        // There are two scripts because just one retry is expected. A third request would get the
        // server's 500, and the error sentence below would be a different one.
        localSays({overflow, overflow});
        AppleChat chat(fixtureLook(), AnswerLength::normal);
        QCOMPARE(ask(chat, QStringLiteral("One")).error,
                 QStringLiteral(
                     "There’s too much on the screen for On-device AI. Try making the window smaller, or "
                     "use Claude in Settings."));
        QCOMPARE(chat.turns(), 0);
    }

    void appleErrors_data() {
        QTest::addColumn<FakeHttpServer::Script>("script");
        QTest::addColumn<QString>("error");
        // Builds an error reply that repeats the status inside the body, as the code field. The
        // message and type are pasted in raw, so they must not contain quotes.
        const auto err = [](int status, const QByteArray &message, const QByteArray &type = "server_error") {
            return FakeHttpServer::answer(status, "{\"error\":{\"code\":" + QByteArray::number(status) +
                                                      ",\"message\":\"" + message + "\",\"type\":\"" + type +
                                                      "\"}}");
        };
        // This row and the next share status and type. The message alone tells a model that is
        // still loading from one that is busy.
        QTest::newRow("loading the model") << err(503, "Loading model", "unavailable_error")
                                           << "On-device AI is still getting ready. Try again in a minute.";
        QTest::newRow("503 busy") << err(503, "Server busy, all slots taken", "unavailable_error")
                                  << "On-device AI is busy. Try again in a moment.";
        QTest::newRow("429") << err(429, "Too many requests")
                             << "On-device AI is busy. Try again in a moment.";
        // The reply is a 200 with some text in it. The finish reason still turns it into a
        // failure, so "Part" doesn't count as an answer.
        QTest::newRow("content filter")
            << streamOf(chunk(QJsonObject{{"content", "Part"}}) + chunk(QJsonObject{}, "\"content_filter\""))
            << "On-device AI’s safety filter stopped this answer. Try asking a different way.";
        // The refusal comes in a field of its own and the stream ends with an ordinary stop, so
        // the finish reason wouldn't give it away.
        QTest::newRow("refusal") << streamOf(chunk(QJsonObject{{"refusal", "I can't help with that."}}) +
                                             chunk(QJsonObject{}, "\"stop\""))
                                 << "On-device AI chose not to answer that. Try asking a different way.";
        QTest::newRow("other status")
            << err(500, "Internal failure") << "On-device AI had a problem (Internal failure).";
        // An error can also come after a good status and some text, as a data line in the stream.
        QTest::newRow("error event in the stream")
            << streamOf(chunk(QJsonObject{{"content", "x"}}) +
                        "data: {\"error\":{\"message\":\"KV cache full\",\"type\":\"server_error\"}}\n\n")
            << "On-device AI had a problem (KV cache full).";
        QTest::newRow("a message that ends in a full stop")
            << err(500, "The model crashed.") << "On-device AI had a problem (The model crashed).";
        // The stream has neither a finish reason nor a [DONE] line. Here that is an error, whereas
        // ClaudeChat accepts an end without a stop reason.
        QTest::newRow("a stream that breaks off passes on unchanged")
            << streamOf(chunk(QJsonObject{{"content", "Half"}})) << "The answer broke off.";
        QTest::newRow("only blanks") << streamOf(localAnswer({"  ", "\n"}))
                                     << "On-device AI didn’t write an answer. Try again.";
        QTest::newRow("nothing") << streamOf(localAnswer({}))
                                 << "On-device AI didn’t write an answer. Try again.";
    }
    void appleErrors() {
        QFETCH(FakeHttpServer::Script, script);
        QFETCH(QString, error);
        // The second script lets the same chat object go on after the failure, to show that it is
        // still usable.
        localSays({script, streamOf(localAnswer({"Fine."}))});
        AppleChat chat(fixtureLook(), AnswerLength::normal);
        QCOMPARE(ask(chat, QStringLiteral("Q")).error, error);
        // Unchanged after the failure: the next question still carries the screen.
        QCOMPARE(chat.turns(), 0);
        QCOMPARE(ask(chat, QStringLiteral("Again")).answer, QStringLiteral("Fine."));
        QVERIFY(
            localChats().last().at(1).toObject().value("content").toString().startsWith("Here is the text"));
    }

    // The sentence ends once, whatever the description brings.
    void appleProblemSentence_data() {
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("sentence");
        QTest::newRow("no full stop") << "Internal failure"
                                      << "On-device AI had a problem (Internal failure).";
        QTest::newRow("a full stop") << "The answer broke off."
                                     << "On-device AI had a problem (The answer broke off).";
        // The blank has to go before the full stop can be seen as the last character.
        QTest::newRow("a full stop, then a blank") << "The request timed out. "
                                                   << "On-device AI had a problem (The request timed out).";
        // A single full stop is dropped, but a run of dots belongs to the wording and is kept,
        // with the sentence's own full stop after the bracket.
        QTest::newRow("dots that trail off") << "Still loading..."
                                             << "On-device AI had a problem (Still loading...).";
        // A question mark is kept as well, since it changes the meaning.
        QTest::newRow("a question") << "Out of memory?"
                                    << "On-device AI had a problem (Out of memory?).";
    }
    void appleProblemSentence() {
        QFETCH(QString, description);
        QFETCH(QString, sentence);
        // A static function, so no chat and no server reply is needed here.
        QCOMPARE(AppleChat::hadAProblem(description), sentence);
    }

    void appleModelNotListed() {
        // Answers the request for the model list with the error too, unlike localSays, so asking
        // fails before there is a model to name.
        m_local->onRequest([](const FakeHttpServer::Request &) {
            return FakeHttpServer::answer(503, "{\"error\":{\"code\":503,\"message\":\"Loading model\"}}");
        });
        AppleChat chat(std::nullopt, AnswerLength::normal);
        QCOMPARE(ask(chat, QStringLiteral("Q")).error,
                 QStringLiteral("On-device AI is still getting ready. Try again in a minute."));
        // A server that can't list its model makes isAvailable return false instead of throwing.
        QCOMPARE(awaitTask(AppleChat::isAvailable()), false);
        // The same state has two wordings: a question that was sent says the model is getting
        // ready, while the availability check says it is downloading.
        QCOMPARE(awaitTask(AppleChat::unavailableReason()),
                 QStringLiteral("On-device AI is still downloading. Try again in a little while."));
    }

    void appleCancelled() {
        m_local->onRequest([](const FakeHttpServer::Request &r) {
            // The model list must succeed here, or the test would end with an error before there
            // is a stream to cancel.
            if (r.path == "/v1/models") return FakeHttpServer::answer(200, "{\"data\":[{\"id\":\"tiny\"}]}");
            return FakeHttpServer::chunked(200, {{chunk(QJsonObject{{"content", "Hal"}}), 0}},
                                           "text/event-stream", false);
        });
        Platform::Cancellation cancel;
        AppleChat chat(std::nullopt, AnswerLength::normal);
        Outcome o;
        try {
            awaitTask(chat.send(
                QStringLiteral("Q"),
                [&](const QString &t) {
                    o.updates << t;
                    // The same cancel from inside the callback as in
                    // claudeCancelledWhileStreaming, here for the local back-end.
                    cancel.cancel();
                },
                &cancel));
        } catch (const Platform::NetworkError &e) {
            o.cancelled = e.kind() == Platform::NetworkError::Kind::cancelled;
        }
        QVERIFY(o.cancelled);
        QCOMPARE(o.updates, QStringList{"Hal"});
        QCOMPARE(chat.turns(), 0);
        // With no turn counted and one entry in the session, the cancelled question and its
        // partial text are not left behind for the next request.
        QCOMPARE(chat.session().size(), 1);
    }
};

// Supplies main with the application object that timers and sockets need. The class is declared in
// a .cpp file, so the generated moc code has to be included after it.
QTEST_MAIN(TstScreenChats)
#include "tst_screen_chats.moc"
