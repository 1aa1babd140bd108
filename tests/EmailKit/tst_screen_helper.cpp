// Reading an e-mail open in another client's window, on a real X server (Xvfb) with a window manager
// (openbox): the states the helper goes through and their texts, with the basic brain and with the
// Claude brain against a loopback HTTPS server that answers as the service does.
#include "EmailKit/Brain/BasicBrain.h"
#include "EmailKit/Brain/ClaudeBrain.h"
#include "EmailKit/Digest/ScreenHelper.h"
#include "Platform/AwaitTask.h"
#include "Platform/ClaudeClient.h"
#include "Platform/Defaults.h"
#include "Platform/ModelHttp.h"
#include "Platform/ScreenAccess.h"
#include "ScreenKit/ScreenClient.h"
#include "servers/FakeHttpServer.h"
#include "servers/TestCertificates.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace EmailKit;
using State = ScreenHelper::State;

namespace {

const QString email =
    QStringLiteral("From: Marcus Lee <marcus@example.org>|Subject: Lab report|"
                   "Hi Ana, can you send the draft before the meeting on Friday?|Thanks, Marcus");
// Five rows of sender, subject and time with no message text: enough words to pass the length
// check, yet nothing that could be answered.
const QString inbox =
    QStringLiteral("Marcus Lee   Lab report draft   4:12 PM|Ms Rivera   Field trip form   3:05 PM|"
                   "Coach Lee   Practice moved   1:40 PM|Library   Books due soon   9:15 AM|"
                   "Sam Ortiz   Study group   Yesterday");

// Wraps the brain's JSON as the text of an assistant message. The inner JSON travels as a string
// inside the outer JSON, so its quotes are escaped here and the client has to parse twice: first
// the message, then its text block.
QByteArray claudeAnswer(const QByteArray &json) {
    const QJsonObject block{{"type", "text"}, {"text", QString::fromUtf8(json)}};
    return QJsonDocument(QJsonObject{{"id", "msg_01"},
                                     {"type", "message"},
                                     {"role", "assistant"},
                                     {"content", QJsonArray{block}},
                                     {"stop_reason", "end_turn"}})
        .toJson(QJsonDocument::Compact);
}

} // namespace

// Each test opens a real window, gives the helper that window's app through lastApp and runs one
// or more readings. read() records the states passed through, room() supplies the settings and the
// brain, and init() gives each test row a new server and cleared counters.
class TstScreenHelper : public QObject {
    Q_OBJECT

    QTemporaryDir m_config, m_certs;
    std::unique_ptr<FakeHttpServer> m_server;
    // Counts how often the helper asked for a brain, which shows whether a reading was stopped
    // before that step.
    int m_brainsMade = 0;
    bool m_useClaude = false;

    // The states a reading went through, each with isWorking at that moment.
    struct Seen {
        QList<State> states;
        QList<bool> working;
    };
    // Runs one reading to its end and records state and isWorking at every stateChanged. The
    // lambda writes into a local variable, so it is disconnected before returning; a later reading
    // with the same helper would otherwise write into a record that is gone.
    Seen read(ScreenHelper &helper) {
        Seen seen;
        auto connection = connect(&helper, &ScreenHelper::stateChanged, this, [&] {
            seen.states.append(helper.state());
            seen.working.append(helper.isWorking());
        });
        awaitTask(helper.read());
        disconnect(connection);
        return seen;
    }
    // The helper's surroundings: one function for the settings, one coroutine that makes the
    // brain. The second looks at m_useClaude when it is called, not when the helper is built, so a
    // test can change brains between two readings of one helper.
    ScreenHelper::Room room() {
        return {[] {
                    Settings s;
                    s.signName = QStringLiteral("Ana");
                    return s;
                },
                [this]() -> QCoro::Task<std::unique_ptr<Brain>> {
                    ++m_brainsMade;
                    if (m_useClaude) co_return std::make_unique<ClaudeBrain>(QStringLiteral("sk-test-key"));
                    co_return std::make_unique<BasicBrain>();
                }};
    }
    // The three working states that come before a result, in order. Only the first one carries the
    // name of what is being looked at.
    QList<State> progress(const QString &name) {
        return {State::working(QStringLiteral("Looking at ") + name + QStringLiteral("…")),
                State::working(QStringLiteral("Reading the email…")),
                State::working(QStringLiteral("Writing replies…"))};
    }

private slots:
    void initTestCase() {
        // Set before any test stores a setting, so that the configuration home is a temporary
        // directory and not the user's own.
        qputenv("XDG_CONFIG_HOME", m_config.path().toLocal8Bit());
        const QList<QSslCertificate> ca = makeTestCertificates(m_certs.path());
        QVERIFY(!ca.isEmpty());
        // The loopback server's certificate comes from this test authority; without adding it the
        // HTTPS connection would be refused.
        Platform::ModelHttp::addCaCertificates(ca);
    }
    void init() {
        // A new server for each test row starts with an empty request list. Its address may differ
        // from the last one, so the base URL has to be stored again each time.
        m_server = std::make_unique<FakeHttpServer>(m_certs.path());
        QVERIFY(m_server->isListening());
        Platform::Defaults::setValue(Platform::ClaudeClient::baseUrlKey, m_server->base());
        m_brainsMade = 0;
        m_useClaude = false;
    }

    void basicBrainWritesReplies() {
        ScreenClient mailer({"--name", "Mailer", "--lines", email, "760x320+60+60"});
        ScreenHelper helper(room());
        QCOMPARE(helper.state(), State::idle());
        QCOMPARE(helper.tab(), ScreenHelper::Tab::Inbox);
        helper.lastApp = mailer.app("Mailer");
        const Seen seen = read(helper);
        // Three working states and the result, with isWorking true up to the third and false as
        // soon as the result is announced.
        QCOMPARE(seen.states.size(), 4);
        QCOMPARE(seen.states.mid(0, 3), progress("Mailer"));
        QCOMPARE(seen.working, (QList<bool>{true, true, true, false}));
        const State &done = seen.states.last();
        QCOMPARE(done.kind, State::Kind::Done);
        QCOMPARE(done.app, QStringLiteral("Mailer"));
        QCOMPARE(done.brain, BasicBrain::displayName);
        QCOMPARE(done.note, std::nullopt);
        QVERIFY(done.email.found);
        QVERIFY(!done.email.replies.isEmpty());
        QVERIFY2(done.email.replies.first().text.contains(QStringLiteral("Ana")),
                 "signed with the settings' name");
        QCOMPARE(helper.tab(), ScreenHelper::Tab::Inbox);

        // A second reading shows the progress again and replaces the result.
        m_useClaude = true;
        // The factory picks Claude from now on, although the helper is the same one, so the next
        // result must differ from the first in text as well as in brain name.
        m_server->onRequest([](const FakeHttpServer::Request &) {
            return FakeHttpServer::answer(
                200,
                claudeAnswer(
                    R"({"found":true,"from":"Marcus Lee","subject":"Lab report","summary":"Wants the draft.",
                   "replies":[{"label":"Sure","text":"Hi Marcus,\nSure.\nAna"}]})"));
        });
        // Compared as a whole state: nothing of the first reading may remain, and the empty note
        // says that the brain answered without falling back.
        const Seen again = read(helper);
        QCOMPARE(again.states.mid(0, 3), progress("Mailer"));
        QCOMPARE(again.states.last(), State::done(ScreenEmail{true,
                                                              "Marcus Lee",
                                                              "Lab report",
                                                              "Wants the draft.",
                                                              {Reply{"Sure", "Hi Marcus,\nSure.\nAna"}}},
                                                  "Mailer", ClaudeBrain::displayName, std::nullopt));
        // The brain got the words and the picture.
        const QByteArray body = m_server->requests.constLast().body;
        QVERIFY(body.contains("Lab report"));
        QVERIFY(body.contains("\"image\""));
    }

    // lastApp is left unset, so the reading takes the whole screen and names it "your screen". The
    // mail window is open on that screen, which is why there are still words to answer.
    void withoutAnAppTheScreenIsRead() {
        ScreenClient mailer({"--name", "Mailer", "--lines", email, "760x320+60+60"});
        ScreenHelper helper(room());
        const Seen seen = read(helper);
        QCOMPARE(seen.states.mid(0, 3), progress("your screen"));
        QCOMPARE(seen.states.last().kind, State::Kind::Done);
        QCOMPARE(seen.states.last().app, QStringLiteral("your screen"));
    }

    void failures_data() {
        QTest::addColumn<QString>("lines");
        QTest::addColumn<int>("claudeStatus"); // 0: the basic brain
        QTest::addColumn<QByteArray>("claudeBody");
        QTest::addColumn<QString>("failure");
        QTest::addColumn<int>("brainsMade");
        QTest::newRow("too few words")
            << QStringLiteral("Hi Ana") << 0 << QByteArray()
            << "I couldn’t find any words in Mailer. Open the email you want to answer, then "
               "click Read again."
            << 0;
        // Claude is chosen and would answer with status 200, but the list is recognised from the
        // words alone: no brain is made and no request goes out.
        QTest::newRow("an inbox list")
            << inbox << 200 << QByteArray()
            << "I see a list of emails in Mailer. Click the email you want to answer so it’s "
               "open, then click Read again."
            << 0;
        // The answer says that no e-mail was found and still offers a reply; "found" decides, so
        // the reading fails and the reply is not shown.
        QTest::newRow("no open e-mail, replies dropped")
            << email << 200
            << claudeAnswer(
                   R"({"found":false,"from":"","subject":"","summary":"","replies":[{"label":"Ok","text":"Ok"}]})")
            << "I don’t see an open email in Mailer. Click the email so it’s open (not just the inbox list), "
               "then click "
               "Read again."
            << 1;
    }
    void failures() {
        QFETCH(QString, lines);
        QFETCH(int, claudeStatus);
        QFETCH(QByteArray, claudeBody);
        QFETCH(QString, failure);
        QFETCH(int, brainsMade);
        m_useClaude = claudeStatus != 0;
        // Captures by value, because the server keeps the handler after this function's variables
        // are gone.
        m_server->onRequest([=](const FakeHttpServer::Request &) {
            return FakeHttpServer::answer(claudeStatus, claudeBody);
        });
        ScreenClient mailer({"--name", "Mailer", "--lines", lines, "760x320+60+60"});
        ScreenHelper helper(room());
        helper.lastApp = mailer.app("Mailer");
        const Seen seen = read(helper);
        QCOMPARE(seen.states.last(), State::failed(failure));
        QCOMPARE(m_brainsMade, brainsMade);
        // One number serves both checks, since the only row that makes a brain uses Claude and
        // sends exactly one request.
        QCOMPARE(m_server->requests.size(), brainsMade);
        QVERIFY(!helper.isWorking());
    }

    // An error from Claude doesn't fail the reading: the basic brain answers the same e-mail, is
    // named as the one that did, and the note carries the cause.
    void failingBrainGivesSimpleReplies() {
        m_useClaude = true;
        m_server->onRequest([](const FakeHttpServer::Request &) {
            return FakeHttpServer::answer(401, R"({"type":"error","error":{"type":"authentication_error"}})");
        });
        ScreenClient mailer({"--name", "Mailer", "--lines", email, "760x320+60+60"});
        ScreenHelper helper(room());
        helper.lastApp = mailer.app("Mailer");
        const Seen seen = read(helper);
        QCOMPARE(seen.states.mid(0, 3), progress("Mailer"));
        const State &done = seen.states.last();
        QCOMPARE(done.kind, State::Kind::Done);
        QCOMPARE(done.brain, BasicBrain::displayName);
        QCOMPARE(done.app, QStringLiteral("Mailer"));
        QCOMPARE(done.note,
                 QStringLiteral("Claude couldn’t read this one (Claude didn’t accept your API key. Check it "
                                "in Settings → AI.), so these are simple replies."));
        QVERIFY(done.email.found);
        QVERIFY(!done.email.replies.isEmpty());
    }

    // Forty characters read are too few; one more goes on to the brain (read exactly at this size).
    void fortyCharacters_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("enough");
        QTest::newRow("40") << QStringLiteral("Bring the signed form to class on Monday") << false;
        QTest::newRow("41") << QStringLiteral("Bring the signed form to class on Monday!") << true;
    }
    // The limit is checked before a brain is made. The first line has 40 characters, spaces
    // included, and fails with no brain made; the added exclamation mark makes 41, which gives one
    // brain and a finished reading.
    void fortyCharacters() {
        QFETCH(QString, line);
        QFETCH(bool, enough);
        ScreenClient mailer({"--name", "Mailer", "--lines", line, "760x320+60+60"});
        ScreenHelper helper(room());
        helper.lastApp = mailer.app("Mailer");
        read(helper);
        QCOMPARE(helper.state().kind, enough ? State::Kind::Done : State::Kind::Failed);
        QCOMPARE(m_brainsMade, enough ? 1 : 0);
    }

    void withoutPermission() {
        ScreenClient mailer({"--name", "Mailer", "--lines", email, "760x320+60+60"});
        ScreenHelper helper(room());
        helper.lastApp = mailer.app("Mailer");
        const int asked = Platform::ScreenAccess::requestCount();
        Platform::ScreenAccess::setDeniedForTesting(true);
        auto restore = qScopeGuard([] { Platform::ScreenAccess::setDeniedForTesting(false); });
        // The state changes before the system is asked.
        int askedWhenChanged = -1;
        connect(&helper, &ScreenHelper::stateChanged, this,
                [&] { askedWhenChanged = Platform::ScreenAccess::requestCount(); });
        const Seen seen = read(helper);
        // The list must hold this one state: without permission no progress is shown at all. After
        // it comes a single request to the system, which the raised count confirms.
        QCOMPARE(seen.states, QList<State>{State::needsPermission()});
        QCOMPARE(askedWhenChanged, asked);
        QCOMPARE(Platform::ScreenAccess::requestCount(), asked + 1);
        QCOMPARE(m_brainsMade, 0);
    }

    void readingWhileWorkingChangesNothing() {
        ScreenClient mailer({"--name", "Mailer", "--lines", email, "760x320+60+60"});
        ScreenHelper helper(room());
        helper.lastApp = mailer.app("Mailer");
        // Not the tab a new helper starts with, so a second call that reset the tab would be
        // noticed.
        helper.setTab(ScreenHelper::Tab::Screen);
        // The coroutine runs at once up to its first suspension, so the helper is already working
        // when the call returns, before any event loop has run.
        QCoro::Task<> first = helper.read();
        QVERIFY(helper.isWorking());
        const State during = helper.state();
        // Created after the first reading announced itself, so it counts only what the second call
        // causes.
        QSignalSpy changes(&helper, &ScreenHelper::stateChanged);
        QCoro::Task<> second = helper.read();
        // Ready straight away: the second call returns without waiting for the first or starting a
        // reading of its own.
        QVERIFY(second.isReady());
        QCOMPARE(helper.state(), during);
        QCOMPARE(changes.count(), 0);
        QCOMPARE(helper.tab(), ScreenHelper::Tab::Screen);
        // The first reading must still reach its result, which shows the second call neither
        // cancelled nor replaced it. It also has to end while the helper and the window exist.
        awaitTask(std::move(first));
        QCOMPARE(helper.state().kind, State::Kind::Done);
    }
};

QTEST_MAIN(TstScreenHelper)
#include "tst_screen_helper.moc"
