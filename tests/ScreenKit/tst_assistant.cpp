// The assistant driven as the panel drives it: a picture of known text read by the real reader, the
// loopback model servers (Claude's event stream and the local model server's), the clipboard of the
// offscreen platform, and to-dos with reminders held by the app's scheduler on a pinned clock.
#include "AssistantFixture.h"
#include "Platform/AwaitTask.h"
#include "Platform/ClaudeClient.h"
#include "Platform/Defaults.h"
#include "Platform/LocalModelClient.h"
#include "Platform/NotificationScheduler.h"
#include "Platform/Sandbox.h"
#include "Platform/ScreenAccess.h"
#include "ScreenKit/Capture/Found.h"
#include "ScreenKit/Core/Assistant.h"
#include "ScreenKit/Core/Keychain.h"
#include "ScreenKit/Core/Notify.h"
#include "ScreenKit/Core/QuickAction.h"
#include "ScreenKit/Core/Storage.h"
#include "servers/Deadline.h"
#include "servers/FakeHttpServer.h"
#include "servers/LinkCatcher.h"

#include <QClipboard>
#include <QCoroFuture>
#include <QDesktopServices>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QPromise>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <sys/socket.h>

using namespace ScreenKit;
using namespace std::chrono_literals;
namespace F = AssistantFixture;

namespace {

const QStringList screenLines{QStringLiteral("History essay due Friday"),
                              QStringLiteral("Read chapter four")};

Shot fixtureShot() {
    return Shot{F::picture(screenLines), QStringLiteral("Notes"), QStringLiteral("Homework"), false};
}

QJsonArray messagesOf(const FakeHttpServer::Request &r) {
    return QJsonDocument::fromJson(r.body).object().value("messages").toArray();
}

} // namespace

class TstAssistant : public QObject {
    Q_OBJECT
    QTemporaryDir m_home;
    std::unique_ptr<FakeHttpServer> m_claude;
    std::unique_ptr<FakeHttpServer> m_local;
    std::unique_ptr<Assistant> m;
    QDateTime m_now;
    LinkCatcher m_links{{"http", "https", "mailto", "ftp"}};

    void claudeSays(const QByteArray &stream, bool finish = true) {
        m_claude->onRequest([=](const FakeHttpServer::Request &) {
            return FakeHttpServer::chunked(200, {{stream, 0}}, "text/event-stream", finish);
        });
    }
    void localSays(const QByteArray &stream, bool finish = true) {
        m_local->onRequest([=](const FakeHttpServer::Request &r) {
            if (r.path == "/v1/models") return FakeHttpServer::answer(200, "{\"data\":[{\"id\":\"tiny\"}]}");
            return FakeHttpServer::chunked(200, {{stream, 0}}, "text/event-stream", finish);
        });
    }
    QList<FakeHttpServer::Request> localChats() const {
        QList<FakeHttpServer::Request> out;
        for (const FakeHttpServer::Request &r : m_local->requests)
            if (r.path == "/v1/chat/completions") out << r;
        return out;
    }
    void useClaudeWithKey(const QString &key) {
        awaitTask(Keychain::setAsync(key, Keychain::claudeKeyAccount));
        Settings s = m->data().settings;
        s.useClaude = true;
        m->setSettings(s);
    }
    void waitForAnswer() { QTRY_VERIFY_WITH_TIMEOUT(!m->answering(), HvnTest::deadlineMs()); }
    const ChatMessage &answer() const { return m->messages().last(); }
    // A look at the fixture picture, read to the end.
    void lookDone() {
        awaitTask(m->lookAtScreen());
        QVERIFY(m->look().has_value());
    }

private slots:
    void initTestCase() {
        Platform::Sandbox::setOn(true);
        qputenv("XDG_CONFIG_HOME", (m_home.path() + "/config").toLocal8Bit());
    }
    void init() {
        static int n = 0;
        qputenv("GT_DATA_DIR", (m_home.path() + QStringLiteral("/data%1").arg(++n)).toLocal8Bit());
        m_claude = std::make_unique<FakeHttpServer>();
        m_local = std::make_unique<FakeHttpServer>();
        Platform::Defaults::setValue(Platform::ClaudeClient::baseUrlKey, m_claude->base());
        Platform::Defaults::setValue(Platform::LocalModelClient::baseUrlKey, m_local->base());
        awaitTask(Keychain::setAsync(QString(), Keychain::claudeKeyAccount));
        Platform::ScreenAccess::setDeniedForTesting(false);
        m_now = QDateTime(QDate(2026, 10, 5), QTime(10, 0));
        Platform::NotificationScheduler::shared().setClock([this] { return m_now; });
        Platform::NotificationScheduler::shared().removePrefixed(QString());
        m = std::make_unique<Assistant>();
        m->setClock([this] { return m_now; });
        m->setCapturer(F::capturer(fixtureShot()));
        m_links.opened.clear();
    }
    void cleanup() {
        m.reset();
        QTest::qWait(20); // let aborted replies settle before the servers go
    }

    // --- Asking

    void blankOrBusyQuestionsAreDropped() {
        m->setDraft(QStringLiteral("  \n"));
        m->ask(QStringLiteral(" \n\t "));
        QVERIFY(m->messages().isEmpty());
        QCOMPARE(m->draft(), QStringLiteral("  \n"));

        localSays(F::localChunk("Thinking"), false);
        m->ask(QStringLiteral("First"));
        QVERIFY(m->answering());
        m->setDraft(QStringLiteral("typed"));
        m->ask(QStringLiteral("Second"));
        QCOMPARE(m->messages().size(), 2);
        QCOMPARE(m->draft(), QStringLiteral("typed"));
        m->stop();
        waitForAnswer();
    }

    void offerTodos_data() {
        QTest::addColumn<QString>("question");
        QTest::addColumn<QString>("label");
        QTest::addColumn<bool>("offer");
        QTest::newRow("Make to-dos label, whatever the question") << "Anything at all"
                                                                  << "Make to-dos" << true;
        QTest::newRow("TASKS in capitals") << "What are my TASKS?" << QString() << true;
        QTest::newRow("a todo") << "Any todo here?" << QString() << true;
        QTest::newRow("checklist") << "Make a checklist" << QString() << true;
        QTest::newRow("a task list, singular") << "Is there a task list?" << QString() << false;
        QTest::newRow("another label") << "Summarize"
                                       << "Summarize" << false;
    }
    void offerTodos() {
        QFETCH(QString, question);
        QFETCH(QString, label);
        QFETCH(bool, offer);
        localSays(F::localChunk("ok") + F::localEnd());
        m->setTab(PanelTab::todos);
        m->setDraft(QStringLiteral("typed text"));
        m->ask(question, label.isEmpty() ? std::nullopt : std::optional<QString>(label));
        // A typed question leaves the field; a quick action's prompt leaves what was typed.
        QCOMPARE(m->draft(), label.isEmpty() ? QString() : QStringLiteral("typed text"));
        QCOMPARE(m->tab(), PanelTab::ask);
        QCOMPARE(m->messages().size(), 2);
        QCOMPARE(m->messages().at(0).label, label.isEmpty() ? std::nullopt : std::optional<QString>(label));
        QCOMPARE(m->messages().at(1).offerTodos, offer);
        waitForAnswer();
        QCOMPARE(answer().text, QStringLiteral("ok"));
        QVERIFY(answer().done && !answer().failed);
    }

    void questionDuringALookWaitsForTheFinishedLook() {
        m->setCapturer(F::capturer(fixtureShot(), 300ms));
        useClaudeWithKey(QStringLiteral("sk-look"));
        claudeSays(F::claudeDelta("Friday.") + F::claudeEnd());
        QCoro::Task<> look = m->lookAtScreen();
        QCOMPARE(m->looking(), QStringLiteral("Looking at your screen…"));
        // What the server had by the time the look ended, however long the look took.
        std::optional<qsizetype> sentDuringLook;
        const QMetaObject::Connection watch = connect(m.get(), &Assistant::lookingChanged, this, [&] {
            if (!m->looking() && !sentDuringLook) sentDuringLook = m_claude->requests.size();
        });
        m->ask(QStringLiteral("When is the essay due?"));
        QVERIFY(m->answering());
        waitForAnswer();
        disconnect(watch);
        QCOMPARE(sentDuringLook, std::optional<qsizetype>(0));
        QVERIFY(!m->looking());
        QCOMPARE(answer().text, QStringLiteral("Friday."));
        QCOMPARE(m->look()->lines, screenLines);
        const QJsonArray content =
            messagesOf(m_claude->requests.at(0)).at(0).toObject().value("content").toArray();
        QCOMPARE(content.size(), 3);
        QCOMPARE(
            content.at(1).toObject().value("text").toString(),
            QStringLiteral("This is a picture of my screen right now: a window in Notes called “Homework”."));
        QCOMPARE(m->look()->found.size(), 1); // the date
    }

    // A read look holds its picture as the JPEG the chat sends, not at pixel size; every new chat
    // about it still starts with the whole picture.
    void aReadLookKeepsItsPictureForEveryNewChat() {
        useClaudeWithKey(QStringLiteral("sk-look"));
        claudeSays(F::claudeDelta("Friday.") + F::claudeEnd());
        lookDone();
        const ScreenLook &look = *m->look();
        QVERIFY(look.image.isNull());
        QCOMPARE(QImage::fromData(look.jpeg, "JPEG").size(), fixtureShot().image.size());
        QVERIFY(!look.preview.isNull());
        QVERIFY(look.preview.sizeInBytes() < fixtureShot().image.sizeInBytes() / 2);

        const auto sentPicture = [this](qsizetype request) {
            const QJsonObject block = messagesOf(m_claude->requests.at(request))
                                          .at(0)
                                          .toObject()
                                          .value("content")
                                          .toArray()
                                          .at(0)
                                          .toObject();
            return QImage::fromData(
                QByteArray::fromBase64(block.value("source").toObject().value("data").toString().toLatin1()),
                "JPEG");
        };
        m->ask(QStringLiteral("When is the essay due?"));
        waitForAnswer();
        QCOMPARE(sentPicture(0).size(), fixtureShot().image.size());
        m->resetChat();
        m->ask(QStringLiteral("And the reading?"));
        waitForAnswer();
        QCOMPARE(m_claude->requests.size(), 2);
        QCOMPARE(sentPicture(1).size(), fixtureShot().image.size());
        QVERIFY(!answer().failed);
    }

    void onDeviceGetsTheReadWords() {
        localSays(F::localChunk("Chapter four.") + F::localEnd());
        lookDone();
        QVERIFY(m->useScreen());
        m->ask(QStringLiteral("What to read?"));
        waitForAnswer();
        const QString prompt = messagesOf(localChats().at(0)).last().toObject().value("content").toString();
        QVERIFY2(prompt.contains(
                     QStringLiteral("<screen>\nHistory essay due Friday\nRead chapter four\n</screen>")),
                 qPrintable(prompt));
        QVERIFY(prompt.endsWith(QStringLiteral("My request: What to read?")));
    }

    void withoutTheScreenTheBackEndHasNoLook() {
        localSays(F::localChunk("Hi.") + F::localEnd());
        lookDone();
        m->setUseScreen(false);
        QVERIFY(!m->useScreen());
        m->ask(QStringLiteral("Hello"));
        waitForAnswer();
        QCOMPARE(messagesOf(localChats().at(0)).last().toObject().value("content").toString(),
                 QStringLiteral("Hello"));
    }

    void aFailedLookAnswersWithoutTheScreen() {
        m->setCapturer(F::capturer(fixtureShot(), 200ms,
                                   CaptureError::failed(QStringLiteral("Couldn’t find your screen."))));
        localSays(F::localChunk("Hi.") + F::localEnd());
        QCoro::Task<> look = m->lookAtScreen();
        m->ask(QStringLiteral("Hello"));
        waitForAnswer();
        QCOMPARE(m->lookProblem(), QStringLiteral("Couldn’t find your screen."));
        QVERIFY(!m->look() && !m->useScreen() && !m->looking());
        QCOMPARE(messagesOf(localChats().at(0)).last().toObject().value("content").toString(),
                 QStringLiteral("Hello"));
    }

    void aRefusedCaptureAsksForPermission() {
        m->setCapturer(F::capturer(fixtureShot(), 0ms, CaptureError::noPermission()));
        awaitTask(m->lookAtScreen());
        QVERIFY(m->needsPermission());
        QVERIFY(!m->lookProblem() && !m->look() && !m->useScreen() && !m->looking());
    }

    // The stopped answer ends at once and leaves nothing behind: the next question makes its
    // back-end with the finished look.
    void stopWhileWaitingForALook() {
        // The look ends only when the test lets it: "at once" is before the look is done, on
        // any machine.
        QPromise<void> lookDone;
        lookDone.start();
        const QFuture<void> lookAllowed = lookDone.future();
        m->setCapturer([lookAllowed](std::optional<Platform::RunningApp>, bool whole) -> QCoro::Task<Shot> {
            co_await lookAllowed;
            Shot s = fixtureShot();
            s.whole = whole;
            co_return s;
        });
        localSays(F::localChunk("Fine.") + F::localEnd());
        QCoro::Task<> look = m->lookAtScreen();
        m->ask(QStringLiteral("First"));
        QTest::qWait(50);
        m->stop();
        waitForAnswer();
        QVERIFY(m->looking().has_value());
        QCOMPARE(answer().text, QStringLiteral("Stopped."));
        QVERIFY(answer().failed && answer().done);
        lookDone.finish();
        QTRY_VERIFY(!m->looking());
        QVERIFY(localChats().isEmpty());

        m->ask(QStringLiteral("Second"));
        waitForAnswer();
        QCOMPARE(answer().text, QStringLiteral("Fine."));
        const QString prompt = messagesOf(localChats().at(0)).last().toObject().value("content").toString();
        QVERIFY2(prompt.contains(QStringLiteral("Read chapter four")), qPrintable(prompt));
    }

    void claudeChosenWithoutAKeyUsesOnDevice() {
        Settings s;
        s.useClaude = true;
        m->setSettings(s);
        localSays(F::localChunk("Local.") + F::localEnd());
        m->ask(QStringLiteral("Hi"));
        waitForAnswer();
        QCOMPARE(answer().text, QStringLiteral("Local."));
        QVERIFY(m_claude->requests.isEmpty());
    }

    void noModelAtAll() {
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        Platform::Defaults::setValue(Platform::LocalModelClient::baseUrlKey,
                                     QStringLiteral("http://127.0.0.1:%1").arg(closed.serverPort()));
        closed.close();
        QSignalSpy problem(m.get(), &Assistant::aiProblemChanged);
        m->ask(QStringLiteral("Hi"));
        waitForAnswer();
        QCOMPARE(m->messages().size(), 2);
        QCOMPARE(answer().text,
                 QStringLiteral("I can’t answer yet. On-device AI isn’t available right now. Or add a "
                                "Claude API key in Settings."));
        QVERIFY(answer().failed);
        QCOMPARE(
            m->aiProblem(),
            QStringLiteral("On-device AI isn’t available right now. Or add a Claude API key in Settings."));
        QCOMPARE(problem.size(), 1);
        // With Claude in use there is no problem to tell.
        useClaudeWithKey(QStringLiteral("sk"));
        m->setHasClaudeKey(true);
        QCOMPARE(m->aiProblem(), std::nullopt);
        QCOMPARE(problem.size(), 2);
    }

    void stopAfterSomeText() {
        useClaudeWithKey(QStringLiteral("sk"));
        claudeSays(F::claudeDelta("The first part"), false);
        m->ask(QStringLiteral("Tell me"));
        QTRY_COMPARE(answer().text, QStringLiteral("The first part"));
        m->stop();
        waitForAnswer();
        QCOMPARE(answer().text, QStringLiteral("The first part\n\n(Stopped)"));
        QVERIFY(!answer().failed && answer().done);
    }

    void stopBeforeAnyText() {
        useClaudeWithKey(QStringLiteral("sk"));
        claudeSays(QByteArray(": waiting\n\n"), false);
        m->ask(QStringLiteral("Tell me"));
        QTRY_COMPARE(m_claude->requests.size(), 1);
        m->stop();
        waitForAnswer();
        QCOMPARE(answer().text, QStringLiteral("Stopped."));
        QVERIFY(answer().failed);
    }

    void resetDuringAnAnswer() {
        useClaudeWithKey(QStringLiteral("sk"));
        claudeSays(F::claudeDelta("Old"), false);
        m->ask(QStringLiteral("Old question"));
        QTRY_COMPARE(answer().text, QStringLiteral("Old"));
        m->resetChat();
        QVERIFY(m->messages().isEmpty());
        QVERIFY(!m->answering());
        claudeSays(F::claudeDelta("New") + F::claudeEnd());
        m->ask(QStringLiteral("New question"));
        waitForAnswer();
        QTest::qWait(100);
        QCOMPARE(m->messages().size(), 2);
        QCOMPARE(answer().text, QStringLiteral("New"));
        // A new conversation: the second request carries no history.
        QCOMPARE(messagesOf(m_claude->requests.at(1)).size(), 1);
    }

    void backEndFailureKeepsTheConversation() {
        useClaudeWithKey(QStringLiteral("sk"));
        m_claude->onRequest([](const FakeHttpServer::Request &) {
            return FakeHttpServer::answer(429, "{\"error\":{\"message\":\"slow\"}}");
        });
        m->ask(QStringLiteral("One"));
        waitForAnswer();
        QCOMPARE(answer().text, QStringLiteral("Claude is busy (too many requests). Try again in a minute."));
        QVERIFY(answer().failed);
        claudeSays(F::claudeDelta("Two") + F::claudeEnd());
        m->ask(QStringLiteral("Again"));
        waitForAnswer();
        claudeSays(F::claudeDelta("Three") + F::claudeEnd());
        m->ask(QStringLiteral("More"));
        waitForAnswer();
        QCOMPARE(messagesOf(m_claude->requests.at(2)).size(), 3); // the same back-end's history
        QCOMPARE(m->messages().size(), 6);
    }

    // A model server that goes away mid-conversation, and comes back on the same port.
    void aServerThatStopsAndComesBack_data() {
        QTest::addColumn<bool>("claude");
        QTest::addColumn<bool>("duringAnAnswer");
        QTest::addColumn<bool>("serverStays"); // only the answer breaks off
        QTest::addColumn<QString>("said");
        QTest::addColumn<QString>("notice"); // empty: none
        const QString gone =
            QStringLiteral("On-device AI isn’t available right now. Or add a Claude API key in Settings.");
        const QString claudeGone =
            QStringLiteral("Can’t reach Claude. Check your internet connection and try again.");
        QTest::newRow("on-device, stopped between questions") << false << false << false << gone << gone;
        QTest::newRow("on-device, stopped during an answer") << false << true << false << gone << gone;
        QTest::newRow("on-device, the answer breaks off")
            << false << true << true << QStringLiteral("On-device AI had a problem (The answer broke off).")
            << QString();
        QTest::newRow("Claude, stopped between questions")
            << true << false << false << claudeGone << QString();
        QTest::newRow("Claude, stopped during an answer") << true << true << false << claudeGone << QString();
    }
    void aServerThatStopsAndComesBack() {
        QFETCH(bool, claude);
        QFETCH(bool, duringAnAnswer);
        QFETCH(bool, serverStays);
        QFETCH(QString, said);
        QFETCH(QString, notice);
        FakeHttpServer &server = claude ? *m_claude : *m_local;
        const auto says = [&](const QString &text, bool finish) {
            if (claude)
                claudeSays(F::claudeDelta(text) + (finish ? F::claudeEnd() : QByteArray()), finish);
            else
                localSays(F::localChunk(text) + (finish ? F::localEnd() : QByteArray()), finish);
        };
        if (claude) useClaudeWithKey(QStringLiteral("sk"));
        says(QStringLiteral("First."), true);
        m->ask(QStringLiteral("One"));
        waitForAnswer();
        QCOMPARE(answer().text, QStringLiteral("First."));

        const quint16 port = server.serverPort();
        if (duringAnAnswer) {
            says(QStringLiteral("Half"), false);
            m->ask(QStringLiteral("Two"));
            QTRY_COMPARE(answer().text, QStringLiteral("Half"));
            if (!serverStays) server.close();
            // Reset, not closed: a close in the middle of a chunked body now and then ends the
            // body cleanly for Qt's client, and a cut answer then looks whole.
            for (QTcpSocket *socket : server.findChildren<QTcpSocket *>()) {
                const linger reset{1, 0};
                ::setsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
            }
            server.dropAll();
        } else {
            server.close();
            m->ask(QStringLiteral("Two"));
        }
        waitForAnswer();
        QCOMPARE(answer().text, said);
        QVERIFY(answer().failed);
        QCOMPARE(m->aiProblem().value_or(QString()), notice);

        // Back on its port: the next question of the same conversation is answered and the notice goes.
        if (!server.isListening()) QVERIFY(server.listen(QHostAddress::LocalHost, port));
        says(QStringLiteral("Back."), true);
        m->ask(QStringLiteral("Three"));
        waitForAnswer();
        QCOMPARE(answer().text, QStringLiteral("Back."));
        QVERIFY(!answer().failed);
        QCOMPARE(m->aiProblem(), std::nullopt);
        m->resetChat();
        QCOMPARE(m->aiProblem(), std::nullopt);
    }

    void streamingUpdatesOneMessage() {
        localSays(F::localChunk("a") + F::localChunk("b") + F::localChunk("c") + F::localEnd());
        QSignalSpy structure(m.get(), &Assistant::messagesChanged);
        QSignalSpy one(m.get(), &Assistant::messageChanged);
        m->ask(QStringLiteral("abc?"));
        waitForAnswer();
        QCOMPARE(structure.size(), 1);
        QCOMPARE(one.size(), 4); // three updates and the finish
        QCOMPARE(one.last().at(0).toUuid(), answer().id);
    }

    // --- Looking

    void lookWhileALookRuns() {
        int calls = 0;
        m->setCapturer(F::capturer(fixtureShot(), 200ms, std::nullopt, &calls));
        QCoro::Task<> first = m->lookAtScreen();
        QSignalSpy problem(m.get(), &Assistant::lookProblemChanged);
        awaitTask(m->lookAtScreen(true));
        QCOMPARE(calls, 1);
        QTRY_VERIFY_WITH_TIMEOUT(!m->looking(), 10000);
        QVERIFY(!m->look()->whole);
    }

    void lookWithoutPermission() {
        localSays(F::localChunk("x") + F::localEnd());
        m->ask(QStringLiteral("Hi"));
        waitForAnswer();
        Platform::ScreenAccess::setDeniedForTesting(true);
        const int asked = Platform::ScreenAccess::requestCount();
        QSignalSpy looking(m.get(), &Assistant::lookingChanged);
        awaitTask(m->lookAtScreen());
        QVERIFY(m->messages().isEmpty());
        QVERIFY(m->needsPermission());
        QVERIFY(!m->look() && !m->useScreen());
        QCOMPARE(looking.size(), 0);
        QCOMPARE(Platform::ScreenAccess::requestCount(), asked + 1);
    }

    void wholeOrWindowAsAskedOrSet() {
        awaitTask(m->lookAtScreen());
        QCOMPARE(m->look()->whole, false);
        QCOMPARE(m->look()->place(), QStringLiteral("a window in Notes called “Homework”"));
        Settings s;
        s.look = LookMode::screen;
        m->setSettings(s);
        awaitTask(m->lookAtScreen());
        QCOMPARE(m->look()->whole, true);
        awaitTask(m->lookAtScreen(false));
        QCOMPARE(m->look()->whole, false);
        s.look = LookMode::off;
        m->setSettings(s);
        awaitTask(m->lookAtScreen());
        QCOMPARE(m->look()->whole, false);
    }

    void theAppIconComesFromTheLastApp() {
        awaitTask(m->lookAtScreen());
        QVERIFY(!m->look()->appIcon);
        QImage icon(16, 16, QImage::Format_ARGB32);
        icon.fill(Qt::red);
        m->setLastApp(Platform::RunningApp{4242, QStringLiteral("Notes"), icon});
        awaitTask(m->lookAtScreen(true));
        QCOMPARE(m->look()->appIcon, icon);
    }

    void aLookClearedWhileReadingComesBack() {
        QCoro::Task<> look = m->lookAtScreen();
        QTRY_COMPARE(m->looking(), QStringLiteral("Reading your screen…"));
        m->setLook(std::nullopt);
        QTRY_VERIFY_WITH_TIMEOUT(!m->looking(), 10000);
        QVERIFY(m->look().has_value());
        QCOMPARE(m->look()->lines, screenLines);
    }

    void useScreenSwitch() {
        localSays(F::localChunk("x") + F::localEnd());
        m->ask(QStringLiteral("Hi"));
        waitForAnswer();
        m->setUseScreen(true); // no look: stays off, and nothing is reset
        QVERIFY(!m->useScreen());
        QCOMPARE(m->messages().size(), 2);
        lookDone();
        m->ask(QStringLiteral("Hi"));
        waitForAnswer();
        m->setUseScreen(true); // unchanged
        QCOMPARE(m->messages().size(), 2);
        m->setUseScreen(false);
        QVERIFY(m->messages().isEmpty());
    }

    void copying() {
        QClipboard *clipboard = QGuiApplication::clipboard();
        clipboard->setText(QStringLiteral("before"));
        m->copyScreenText(); // no look
        QCOMPARE(clipboard->text(), QStringLiteral("before"));
        m->setCapturer(F::capturer(Shot{F::picture({}), QStringLiteral("Notes"), QString(), false}));
        lookDone();
        QVERIFY(m->look()->lines.isEmpty());
        m->copyScreenText(); // no words
        QCOMPARE(clipboard->text(), QStringLiteral("before"));
        m->setCapturer(F::capturer(fixtureShot()));
        lookDone();
        m->copyScreenText();
        QCOMPARE(clipboard->text(), screenLines.join('\n'));
        m->copy(QString());
        QCOMPARE(clipboard->text(), QString());
    }

    // --- To-dos

    void todosFromAnAnswer() {
        lookDone();
        const QString answerText =
            QStringLiteral("## Tasks\n- Hand in the essay (Oct 9)\n- Read chapter four\n"
                           "* Email Ms. Ortiz\n1. Study\nThat is all.");
        QCOMPARE(m->addTodos(answerText), 4);
        QCOMPARE(m->data().todos.size(), 4);
        const Todo &first = m->data().todos.at(0);
        QCOMPARE(first.title, QStringLiteral("Hand in the essay (Oct 9)"));
        QVERIFY(first.due.has_value());
        QCOMPARE(first.due->toLocalTime().date(), QDate(2026, 10, 9));
        QVERIFY(!first.remindAt);
        QCOMPARE(first.from, QStringLiteral("Notes"));
        QVERIFY(!m->data().todos.at(1).due);
        QCOMPARE(m->openTodos(), 4);
        QCOMPARE(Storage::load(), m->data());
        QVERIFY(Platform::NotificationScheduler::shared().pending().isEmpty());

        m->setUseScreen(false);
        m->addTodos(QStringLiteral("- Without the screen"));
        QCOMPARE(m->data().todos.last().from, std::nullopt);

        QFile::remove(Storage::file());
        QCOMPARE(m->addTodos(QStringLiteral("No list here.")), 0);
        QVERIFY(!QFile::exists(Storage::file()));
    }

    void toggleDeleteRemindClear() {
        Platform::NotificationScheduler &scheduler = Platform::NotificationScheduler::shared();
        const QDateTime later = m_now.addSecs(7200);
        m->addTodo(QStringLiteral("  Read  "), std::nullopt, later);
        const QUuid id = m->data().todos.at(0).id;
        QCOMPARE(m->data().todos.at(0).title, QStringLiteral("Read"));
        QCOMPARE(scheduler.pending().size(), 1);
        QCOMPARE(scheduler.pending().at(0).identifier, id.toString(QUuid::WithoutBraces).toUpper());

        m->toggle(id);
        QVERIFY(m->data().todos.at(0).done);
        QVERIFY(scheduler.pending().isEmpty());
        m->toggle(id);
        QCOMPARE(scheduler.pending().size(), 1); // back with the reopened to-do

        m->markDone(id);
        QVERIFY(scheduler.pending().isEmpty());
        QFile::remove(Storage::file());
        m->markDone(id); // already done: nothing
        QVERIFY(!QFile::exists(Storage::file()));
        m->toggle(id);

        // The same time: no write, but scheduled again.
        QFile::remove(Storage::file());
        scheduler.remove({scheduler.pending().value(0).identifier});
        m->remind(id, later);
        QVERIFY(!QFile::exists(Storage::file()));
        QCOMPARE(scheduler.pending().size(), 1);
        m->remind(id, std::nullopt);
        QVERIFY(scheduler.pending().isEmpty());
        QVERIFY(!Storage::load().todos.at(0).remindAt);

        // An unknown id: no write, yet its reminder is asked away.
        const QUuid stranger = QUuid::createUuid();
        Platform::NotificationRequest held;
        held.identifier = Notify::identifier(stranger);
        held.title = QStringLiteral("To-do");
        held.trigger = Platform::NotificationTrigger::atSecond(later);
        QVERIFY(scheduler.add(held));
        QFile::remove(Storage::file());
        m->deleteTodo(stranger);
        QVERIFY(!QFile::exists(Storage::file()));
        QVERIFY(scheduler.pending().isEmpty());

        m->clearDone(); // none done: no write
        QVERIFY(!QFile::exists(Storage::file()));
        m->addTodo(QStringLiteral("Second"), std::nullopt, later);
        m->toggle(id);
        m->clearDone();
        QCOMPARE(m->data().todos.size(), 1);
        QCOMPARE(m->data().todos.at(0).title, QStringLiteral("Second"));
        QCOMPARE(scheduler.pending().size(), 1);
        m->deleteTodo(m->data().todos.at(0).id);
        QVERIFY(m->data().todos.isEmpty());
        QVERIFY(scheduler.pending().isEmpty());

        m->addTodo(QStringLiteral(" \n "));
        QVERIFY(m->data().todos.isEmpty());
    }

    // A new run holds again the reminders still to come of open to-dos, and no others.
    void remindersAfterARestart() {
        m->addTodo(QStringLiteral("Later"), std::nullopt, m_now.addSecs(3600));
        m->addTodo(QStringLiteral("Done"), std::nullopt, m_now.addSecs(3600));
        m->toggle(m->data().todos.at(1).id);
        m->addTodo(QStringLiteral("Passed"), std::nullopt, m_now.addSecs(-60));
        m->addTodo(QStringLiteral("None"));
        Platform::NotificationScheduler::shared().removePrefixed(QString());
        m = std::make_unique<Assistant>();
        m->scheduleReminders();
        const QList<Platform::NotificationRequest> pending =
            Platform::NotificationScheduler::shared().pending();
        QCOMPARE(pending.size(), 1);
        QCOMPARE(pending.at(0).body, QStringLiteral("Later"));
    }

    void notificationsOff() {
        m->setNotificationsOn(false);
        m->addTodo(QStringLiteral("Quiet"), std::nullopt, m_now.addSecs(600));
        QVERIFY(Platform::NotificationScheduler::shared().pending().isEmpty());
        m->setNotificationsOn(true);
        m->remind(m->data().todos.at(0).id, m_now.addSecs(900));
        QCOMPARE(Platform::NotificationScheduler::shared().pending().size(), 1);
        m->setNotificationsOn(false);
        m->deleteTodo(m->data().todos.at(0).id);
        QCOMPARE(Platform::NotificationScheduler::shared().pending().size(), 1);
    }

    void remindAboutAFoundDate_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDateTime>("date");
        QTest::addColumn<QDateTime>("remindAt");
        const QDateTime friday3pm(QDate(2026, 10, 9), QTime(15, 0));
        QTest::newRow("a clock time: half an hour before")
            << "Friday at 3:00" << friday3pm << friday3pm.addSecs(-1800);
        QTest::newRow("9 am") << "Oct 9, 9 am" << friday3pm << friday3pm.addSecs(-1800);
        QTest::newRow("10 p.m.") << "10 p.m. Friday" << friday3pm << friday3pm.addSecs(-1800);
        QTest::newRow("noon") << "Friday noon" << friday3pm << friday3pm.addSecs(-1800);
        QTest::newRow("no time: 08:00 of its day")
            << "Friday" << friday3pm << QDateTime(QDate(2026, 10, 9), QTime(8, 0));
        QTest::newRow("passed: an hour from now") << "today" << QDateTime(QDate(2026, 10, 5), QTime(11, 0))
                                                  << QDateTime(QDate(2026, 10, 5), QTime(11, 0));
        QTest::newRow("passed with a time") << "10:15" << QDateTime(QDate(2026, 10, 5), QTime(10, 15))
                                            << QDateTime(QDate(2026, 10, 5), QTime(11, 0));
    }
    void remindAboutAFoundDate() {
        QFETCH(QString, text);
        QFETCH(QDateTime, date);
        QFETCH(QDateTime, remindAt);
        lookDone();
        m->setUseScreen(false); // the source is the look's app all the same
        const QString line = QString(150, QLatin1Char('x'));
        m->use(Found(Found::Kind::Date, text, std::nullopt, date, line));
        QCOMPARE(m->tab(), PanelTab::todos);
        const Todo &todo = m->data().todos.at(0);
        QCOMPARE(todo.title, line.left(100));
        QCOMPARE(todo.due, date);
        QCOMPARE(todo.remindAt, remindAt);
        QCOMPARE(todo.from, QStringLiteral("Notes"));
        QCOMPARE(Platform::NotificationScheduler::shared().pending().size(), 1);
    }

    void foundItems() {
        m->use(Found(Found::Kind::Date, QStringLiteral("Friday"), std::nullopt, std::nullopt, QString()));
        QVERIFY(m->data().todos.isEmpty());
        m->use(Found(Found::Kind::Date, QStringLiteral("Friday"), std::nullopt,
                     QDateTime(QDate(2026, 10, 9), QTime(8, 0)), QString()));
        QCOMPARE(m->data().todos.at(0).title, QStringLiteral("Friday")); // empty line: the text
        QCOMPARE(m->data().todos.at(0).from, std::nullopt);

        m->use(Found(Found::Kind::Phone, QStringLiteral("(555) 010-2030"), std::nullopt, std::nullopt,
                     QStringLiteral("Call (555) 010-2030 now")));
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("(555) 010-2030"));

        m->use(Found(Found::Kind::Link, QStringLiteral("example.com"), QUrl("https://example.com/a?b=1"),
                     std::nullopt, QString()));
        m->use(Found(Found::Kind::Email, QStringLiteral("ms.ortiz@school.edu"),
                     QUrl("mailto:ms.ortiz@school.edu?attach=/etc/passwd&body=hi"), std::nullopt, QString()));
        m->use(Found(Found::Kind::Link, QStringLiteral("files"), QUrl("ftp://example.com/x"), std::nullopt,
                     QString()));
        m->use(Found(Found::Kind::Link, QStringLiteral("nothing"), std::nullopt, std::nullopt, QString()));
        QCOMPARE(m_links.opened,
                 (QList<QUrl>{QUrl("https://example.com/a?b=1"), QUrl("mailto:ms.ortiz@school.edu")}));
    }
};

QTEST_MAIN(TstAssistant)
#include "tst_assistant.moc"
