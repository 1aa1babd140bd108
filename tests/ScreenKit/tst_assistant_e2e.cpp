// The assistant end to end on real components: a window of another program under Xvfb and openbox,
// captured and read by the real capture and reader; the user's Claude key in gnome-keyring; Claude's
// event stream from a loopback server; reminders through the app's scheduler to the test
// notification server on the private session bus, and its "Mark Done" button back to the to-do.
#include "AssistantFixture.h"
#include "NotifyServerProcess.h"
#include "Platform/AwaitTask.h"
#include "Platform/ClaudeClient.h"
#include "Platform/Defaults.h"
#include "Platform/NotificationScheduler.h"
#include "Platform/RunningApp.h"
#include "ScreenClient.h"
#include "ScreenKit/Core/Assistant.h"
#include "ScreenKit/Core/Bullets.h"
#include "ScreenKit/Core/Keychain.h"
#include "ScreenKit/Core/Notify.h"
#include "ScreenKit/Core/QuickAction.h"
#include "servers/FakeHttpServer.h"

#include <QJsonArray>
#include <QTemporaryDir>
#include <QTest>

using namespace ScreenKit;
namespace F = AssistantFixture;

// One long test drives a single Assistant through every stage, so each stage builds on what the
// earlier ones left: the look feeds the question, the streamed answer feeds the to-do list, and a
// date found in the look feeds the reminder. Reordering the stages breaks the later checks. The
// server's handler is replaced before each question, while its recorded requests pile up across
// all of them.
class TstAssistantE2e : public QObject {
    Q_OBJECT
    QTemporaryDir m_data;
    NotifyServerProcess m_notifications;
    FakeHttpServer m_claude;

private slots:
    void initTestCase() {
        // Both settings come before the Assistant is built, so its first question already goes to
        // the loopback server.
        qputenv("GT_DATA_DIR", m_data.path().toLocal8Bit());
        Platform::Defaults::setValue(Platform::ClaudeClient::baseUrlKey, m_claude.base());
        QVERIFY(m_notifications.start());
    }

    void lookAskStopNewChatTodosAndReminders() {
        // Each of the three lines carries one kind of find: a date, an email address and a link.
        // The 900-point width is checked again on the picture that is sent.
        ScreenClient notes({"--name", "Notes", "--title", "Homework", "--lines",
                            "History essay due Friday at 3:00 PM|Email ms.ortiz@school.edu with questions|"
                            "Syllabus: https://example.com/syllabus",
                            "900x260+60+60"});
        QVERIFY(notes.pid > 0);
        // The key is stored before the Assistant exists, and the server later sees this same
        // string in a request header.
        awaitTask(Keychain::setAsync(QStringLiteral("sk-e2e-key"), Keychain::claudeKeyAccount));

        Assistant assistant;
        QTRY_VERIFY(assistant.hasClaudeKey());
        Settings settings;
        settings.useClaude = true;
        assistant.setSettings(settings);
        // The handler turns the notification's identifier back into a to-do id, so the reminder
        // must be posted under that id. It holds the local assistant by reference and may run only
        // while this function does.
        Notify::setUp(
            [&assistant](const Platform::NotificationResponse &r) {
                if (r.actionId == Notify::doneAction) assistant.markDone(QUuid(r.identifier));
            },
            &assistant);

        // Look: the window of the app that was in front.
        QTRY_VERIFY_WITH_TIMEOUT(Platform::RunningApp::frontmost().has_value(), 5000);
        assistant.setLastApp(Platform::RunningApp::frontmost());
        // Pins the target: had another client been in front, every check on the look below would
        // be about the wrong window.
        QCOMPARE(assistant.lastApp()->pid, notes.pid);
        awaitTask(assistant.lookAtScreen());
        QVERIFY(assistant.look().has_value());
        // A copy, because the finds and the picture are still needed after the chat is reset.
        const ScreenLook look = *assistant.look();
        QCOMPARE(look.appName, QStringLiteral("Notes"));
        QCOMPARE(look.windowTitle, QStringLiteral("Homework"));
        QVERIFY(!look.whole);
        QVERIFY2(look.text().contains(QStringLiteral("Email ms.ortiz@school.edu with questions")),
                 qPrintable(look.text()));
        // Only the presence of each kind is checked, so extra finds or another order do no harm.
        QList<Found::Kind> kinds;
        for (const Found &f : look.found)
            kinds << f.kind;
        QVERIFY2(kinds.contains(Found::Kind::Date) && kinds.contains(Found::Kind::Link) &&
                     kinds.contains(Found::Kind::Email),
                 qPrintable(look.text()));

        // Ask: the answer streams in piece by piece.
        m_claude.onRequest([](const FakeHttpServer::Request &) {
            return FakeHttpServer::chunked(200,
                                           {{F::claudeDelta("The essay is due "), 0},
                                            {F::claudeDelta("Friday at 3:00 PM."), 150},
                                            {F::claudeEnd(), 50}},
                                           "text/event-stream");
        });
        QStringList seen;
        // Connected before asking so that the first change is caught. Each entry is the last
        // message's text at that moment.
        connect(&assistant, &Assistant::messageChanged, this,
                [&](const QUuid &) { seen << assistant.messages().last().text; });
        assistant.ask(QStringLiteral("When is the essay due?"));
        // This relies on answering() being true once ask() returns; otherwise the wait ends at
        // once and the text comparison fails.
        QTRY_VERIFY_WITH_TIMEOUT(!assistant.answering(), 10000);
        QCOMPARE(assistant.messages().last().text, QStringLiteral("The essay is due Friday at 3:00 PM."));
        // The first change must already show the first piece alone. An empty placeholder announced
        // earlier would fail here, and so would an answer shown only when complete.
        QCOMPARE(seen.first(), QStringLiteral("The essay is due "));
        const FakeHttpServer::Request first = m_claude.requests.at(0);
        QCOMPARE(first.headers.value("x-api-key"), QByteArray("sk-e2e-key"));
        // The picture is expected as the first content block of the first message, as base64 JPEG
        // under source.data.
        const QJsonArray content = QJsonDocument::fromJson(first.body)
                                       .object()
                                       .value("messages")
                                       .toArray()
                                       .at(0)
                                       .toObject()
                                       .value("content")
                                       .toArray();
        const QImage sent = QImage::fromData(
            QByteArray::fromBase64(
                content.at(0).toObject().value("source").toObject().value("data").toString().toLatin1()),
            "JPEG");
        QCOMPARE(sent.size(), QImage::fromData(look.jpeg, "JPEG").size());
        // The window is 900 wide, so a picture shrunk below that before sending fails.
        QVERIFY(sent.width() >= 900);

        // Stop in the middle of a second answer.
        m_claude.onRequest([](const FakeHttpServer::Request &) {
            // No end event follows the piece, so the answer stays in progress until stop() is
            // called.
            return FakeHttpServer::chunked(200, {{F::claudeDelta("Let me think"), 0}}, "text/event-stream",
                                           false);
        });
        assistant.ask(QStringLiteral("And the reading?"));
        // Stopping has to wait for this text, since the check below expects the partial answer to
        // be kept with the "(Stopped)" note after a blank line.
        QTRY_COMPARE(assistant.messages().last().text, QStringLiteral("Let me think"));
        assistant.stop();
        QTRY_VERIFY(!assistant.answering());
        QCOMPARE(assistant.messages().last().text, QStringLiteral("Let me think\n\n(Stopped)"));

        // New chat, then the quick action that makes to-dos.
        assistant.resetChat();
        QVERIFY(assistant.messages().isEmpty());
        // One bullet names a day and the other does not, which sets up the two due checks below.
        const QString list = QStringLiteral("- Hand in the history essay (Friday)\n- Email Ms. Ortiz\n");
        m_claude.onRequest([list](const FakeHttpServer::Request &) {
            // The text and the end event arrive joined in one chunk, so the client has to separate
            // events that come together.
            return FakeHttpServer::chunked(200, {{F::claudeDelta(list) + F::claudeEnd(), 0}},
                                           "text/event-stream");
        });
        // Picked by position: the action that makes to-dos has to remain fourth in the list.
        const QuickAction &makeTodos = QuickAction::all().at(3);
        assistant.ask(makeTodos.prompt, makeTodos.title);
        QTRY_VERIFY(!assistant.answering());
        const ChatMessage answer = assistant.messages().last();
        QVERIFY(answer.offerTodos);
        QCOMPARE(Bullets::parse(answer.text).size(), 2);
        // A fresh conversation: the picture goes along again.
        QCOMPARE(QJsonDocument::fromJson(m_claude.requests.last().body)
                     .object()
                     .value("messages")
                     .toArray()
                     .size(),
                 1);
        // Both bullets are added in order to a list that was empty, so they sit at 0 and 1.
        // "(Friday)" gives the first a due date; the second gets none.
        QCOMPARE(assistant.addTodos(answer.text), 2);
        QCOMPARE(assistant.data().todos.at(0).from, QStringLiteral("Notes"));
        QVERIFY(assistant.data().todos.at(0).due.has_value());
        QVERIFY(!assistant.data().todos.at(1).due);

        // The date on the screen becomes a to-do whose reminder fires as a notification.
        const Found date = *std::find_if(look.found.begin(), look.found.end(),
                                         [](const Found &f) { return f.kind == Found::Kind::Date; });
        assistant.use(date);
        QCOMPARE(assistant.tab(), PanelTab::todos);
        const Todo reminded = assistant.data().todos.last();
        // The reminder comes 1800 seconds, or 30 minutes, before the date: 2:30 PM for 3:00 PM.
        QCOMPARE(reminded.remindAt, date.date->addSecs(-1800));
        QCOMPARE(reminded.title, date.line);

        Platform::NotificationScheduler &scheduler = Platform::NotificationScheduler::shared();
        const QDateTime fireAt = *reminded.remindAt;
        // Moving the clock one second past the reminder makes it due without real waiting. The
        // recheck must come after this, so that the scheduler judges its reminders by the new
        // time.
        scheduler.setClock([fireAt] { return fireAt.addSecs(1); });
        scheduler.recheck();
        // Exactly one call is expected, so the two to-dos made from bullets must not have notified
        // as well.
        QTRY_COMPARE_WITH_TIMEOUT(m_notifications.calls().size(), 1, 5000);
        const QJsonObject shown = m_notifications.calls().at(0).toObject();
        QCOMPARE(shown.value("summary").toString(), QStringLiteral("To-do"));
        QCOMPARE(shown.value("body").toString(), reminded.title);
        QVERIFY(shown.value("actions").toVariant().toStringList().contains(QStringLiteral("Mark Done")));

        // Presses the button by its action key, whereas the check above looked for its label. The
        // response travels through the scheduler to the handler set up at the start, which marks
        // the to-do done.
        m_notifications.invoke(uint(shown.value("id").toInt()), Notify::doneAction);
        QTRY_VERIFY(assistant.data().todos.last().done);
        // Two to-dos from bullets plus one from the date, less the one just done, leaves 2.
        QCOMPARE(assistant.openTodos(), 2);
        // The scheduler is shared and outlives this function, so the replaced clock is taken out
        // again.
        scheduler.setClock(nullptr);
    }
};

QTEST_MAIN(TstAssistantE2e)
#include "tst_assistant_e2e.moc"
