// Runs inside tests/servers/dbus-run.sh --system: a private session bus where the test starts its own
// notification server (notify_server.cpp) when a case needs one, and a private bus standing in for
// the system bus, where the test plays logind.
#include "AwaitTask.h"
#include "FakeLogind.h"
#include "NotifyServerProcess.h"
#include "Platform/NotificationError.h"
#include "Platform/NotificationRouter.h"
#include "Platform/NotificationScheduler.h"
#include "Platform/Notifications.h"
#include "Platform/Sandbox.h"
#include "Platform/Wake.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>
#include <QUuid>
#include <cstdio>

using namespace Platform;

namespace {

// Local time, thirty seconds before a full minute. A minute trigger made from it falls on
// 17:59:00, already past at this moment, while evening.addSecs(30) gives exactly 18:00:00. The
// cases that set their own clock count from here.
const QDateTime evening(QDate(2026, 3, 2), QTime(17, 59, 30));

// The trigger is cut to its minute. Cases that need an exact second pass an empty date here and
// put an atSecond trigger in its place before the request is used.
NotificationRequest request(const QString &identifier, const QDateTime &at,
                            const QString &title = QStringLiteral("To-do"),
                            const QString &body = QStringLiteral("Read chapter 4"),
                            const QString &category = QStringLiteral("TODO")) {
    NotificationRequest r;
    r.identifier = identifier;
    r.title = title;
    r.body = body;
    r.category = category;
    r.trigger = NotificationTrigger::atMinute(at);
    return r;
}

// Keeps the list's order, so comparing the result checks the order of the requests as well as
// which ones are there.
QStringList ids(const QList<NotificationRequest> &requests) {
    QStringList out;
    for (const NotificationRequest &r : requests)
        out << r.identifier;
    return out;
}

// The router is declared first because notifications is built with it; it is therefore also
// destroyed last. Swapping the two members would hand over a router that isn't constructed yet.
struct Fixture {
    NotificationRouter router;
    Notifications notifications{QDBusConnection::sessionBus(), router};
    Fixture() {
        notifications.setCategories(
            {{QStringLiteral("TODO"), {{QStringLiteral("DONE"), QStringLiteral("Mark Done")}}}});
    }
};

} // namespace

// Each case builds its own Fixture and, where it needs one, starts the shared server process,
// which cleanup stops again. Cases take time in one of two ways: on the real clock, with atSecond
// triggers a moment ahead, or on a clock of their own given to setClock, where moving the variable
// does nothing until recheck or a wake makes the scheduler look at it.
class TstNotifications : public QObject {
    Q_OBJECT
    NotifyServerProcess server;

private slots:
    // The sandbox switch is static and so outlives a case. It is reset both before and after each
    // one, because a failed check leaves the case early and would otherwise carry the setting into
    // the next.
    void init() { Sandbox::setOn(false); }
    void cleanup() {
        server.stop();
        Sandbox::setOn(false);
    }

    // The server is deliberately not started, so the bus has no notification service. An awaited
    // show passes the error to its caller; one started by the scheduler has no caller, and its
    // error comes out as the failed signal.
    void noServerIsReported() {
        Fixture f;
        try {
            awaitTask(f.notifications.show(request(QStringLiteral("a"), evening)));
            QFAIL("shown without a notification server");
        } catch (const NotificationError &e) {
            QCOMPARE(e.kind(), NotificationError::Kind::NoService);
            QCOMPARE(e.description(),
                     QStringLiteral("Notifications can’t be shown: no notification service is running."));
        }

        // A timed one fails where nobody awaits it: the scheduler reports it and goes on.
        NotificationScheduler scheduler(f.notifications, nullptr);
        QSignalSpy failed(&scheduler, &NotificationScheduler::failed);
        NotificationRequest soon = request(QStringLiteral("b"), {});
        // The trigger drops the fraction of the second, so the wait is at most one second: from
        // 10:00:00.400 it becomes 10:00:01.000, 600 ms ahead.
        soon.trigger = NotificationTrigger::atSecond(QDateTime::currentDateTime().addSecs(1));
        QVERIFY(scheduler.add(soon));
        QTRY_COMPARE(failed.count(), 1);
        QCOMPARE(failed.at(0).at(0).value<NotificationRequest>().identifier, QStringLiteral("b"));
        QVERIFY(scheduler.pending().isEmpty());
    }

    // Without a server the student is told why reminders can't show; those that come due wait and
    // are shown once a server takes the name, except one removed meanwhile.
    void remindersWaitForTheServer() {
        // Built before the server starts, so that the spy sees the service both come and go.
        Fixture f;
        QSignalSpy changed(&f.notifications, &Notifications::serviceChanged);
        QVERIFY(!f.notifications.serviceRunning());
        QVERIFY(!f.notifications.requestPermission());
        QCOMPARE(
            f.notifications.reminderProblem(),
            QStringLiteral("Reminders can’t be shown on this desktop: no notification service is running. "
                           "Halvenor shows them as soon as a notification service starts."));

        NotificationScheduler scheduler(f.notifications, nullptr);
        // At 17:58:30 the minute trigger made from evening, 17:59:00, still lies ahead. With the
        // clock at evening itself both adds would be refused as past.
        QDateTime now = evening.addSecs(-60);
        scheduler.setClock([&now] { return now; });
        QSignalSpy failed(&scheduler, &NotificationScheduler::failed);
        QSignalSpy delivered(&scheduler, &NotificationScheduler::delivered);
        QVERIFY(scheduler.add(request(QStringLiteral("kept"), evening)));
        QVERIFY(scheduler.add(request(QStringLiteral("dropped"), evening)));
        // Now 18:00:30, ninety seconds after both triggers. The real timer knows nothing of this
        // jump, so recheck has to be called by hand.
        now = evening.addSecs(60);
        scheduler.recheck();
        QVERIFY(HvnTest::received(failed, 2));
        // A reminder that failed for want of a server moves to the waiting list, in the order it
        // was added. remove must reach that list too, or "dropped" would still appear once the
        // server starts.
        QCOMPARE(ids(scheduler.waiting()), (QStringList{"kept", "dropped"}));
        scheduler.remove({QStringLiteral("dropped")});

        QVERIFY(server.start());
        QVERIFY(HvnTest::received(changed));
        QCOMPARE(changed.at(0).at(0).toBool(), true);
        QVERIFY(f.notifications.serviceRunning());
        QCOMPARE(f.notifications.reminderProblem(), std::nullopt);
        QVERIFY(HvnTest::received(delivered));
        QCOMPARE(delivered.at(0).at(0).value<NotificationRequest>().identifier, QStringLiteral("kept"));
        QVERIFY(scheduler.waiting().isEmpty());
        // One call in all shows that the removed reminder was not sent, which the delivered signal
        // for "kept" alone would not prove.
        QCOMPARE(server.calls().size(), 1);

        // Stopping the server gives up its name on the bus; that is the second serviceChanged,
        // this time with false, and the problem text comes back.
        server.stop();
        QVERIFY(HvnTest::received(changed, 2));
        QCOMPARE(changed.at(1).at(0).toBool(), false);
        QVERIFY(f.notifications.reminderProblem().has_value());
    }

    // Here a server runs but answers Notify with an error. That must be told apart from a missing
    // service: the kind is Failed, and the server's own words are kept in detail().
    void refusalIsReported() {
        QVERIFY(server.start({QStringLiteral("--fail")}));
        Fixture f;
        try {
            awaitTask(f.notifications.show(request(QStringLiteral("a"), evening)));
            QFAIL("a refused notification counted as shown");
        } catch (const NotificationError &e) {
            QCOMPARE(e.kind(), NotificationError::Kind::Failed);
            QVERIFY(e.detail().contains(QStringLiteral("refused by the test server")));
        }
    }

    void showSendsExactly_data() {
        QTest::addColumn<QString>("caps");
        QTest::addColumn<QString>("category");
        QTest::addColumn<bool>("sound");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("sentBody");
        QTest::addColumn<QStringList>("actions");
        // Actions go out as one flat list of id and label in turn. The "default" pair, for a click
        // on the notification itself, is there in every row; a known category adds its own pairs
        // after it.
        const QStringList withDone{"default", "Open", "DONE", "Mark Done"};
        const QStringList clickOnly{"default", "Open"};
        // The body is escaped just when the server announces body-markup: & becomes &amp; and <
        // becomes &lt;. A server without it would show those entities literally, so the next row
        // expects the text unchanged.
        QTest::newRow("to-do, markup server") << "actions,body,body-markup"
                                              << "TODO" << true << "Fish & chips <3"
                                              << "Fish &amp; chips &lt;3" << withDone;
        QTest::newRow("to-do, plain server") << "actions,body"
                                             << "TODO" << true << "Fish & chips <3"
                                             << "Fish & chips <3" << withDone;
        QTest::newRow("no category") << "actions,body"
                                     << "" << true << "Math"
                                     << "Math" << clickOnly;
        // A category that was not registered is no error; the notification is sent with the click
        // action alone.
        QTest::newRow("unknown category") << "actions,body"
                                          << "OTHER" << true << "Math"
                                          << "Math" << clickOnly;
        QTest::newRow("silent") << "actions,body"
                                << "" << false << "Math"
                                << "Math" << clickOnly;
    }
    void showSendsExactly() {
        QFETCH(QString, caps);
        QFETCH(QString, category);
        QFETCH(bool, sound);
        QFETCH(QString, body);
        QFETCH(QString, sentBody);
        QFETCH(QStringList, actions);
        // The capabilities are fixed when the server starts, so each row gets a server of its own.
        QVERIFY(server.start({QStringLiteral("--caps"), caps}));
        Fixture f;
        NotificationRequest r = request(QStringLiteral("bq-hw-1"), evening,
                                        QStringLiteral("Due tomorrow: Essay ✓"), body, category);
        r.sound = sound;
        QSignalSpy shown(&f.notifications, &Notifications::shown);
        const uint id = awaitTask(f.notifications.show(r));
        // Zero stands for "nothing was posted", which is what show returns in the sandbox.
        QVERIFY(id != 0);
        QCOMPARE(shown.count(), 1);

        const QJsonArray calls = server.calls();
        QCOMPARE(calls.size(), 1);
        const QJsonObject call = calls.at(0).toObject();
        QCOMPARE(call.value("appName").toString(), QStringLiteral("com.halvenor.Halvenor"));
        QCOMPARE(call.value("replacesId").toInt(), 0);
        QCOMPARE(call.value("summary").toString(), QStringLiteral("Due tomorrow: Essay ✓"));
        QCOMPARE(call.value("body").toString(), sentBody);
        QCOMPARE(call.value("actions").toVariant().toStringList(), actions);
        QCOMPARE(call.value("timeout").toInt(), -1);
        const QJsonObject hints = call.value("hints").toObject();
        QCOMPARE(hints.value("desktop-entry").toString(), QStringLiteral("com.halvenor.Halvenor"));
        QCOMPARE(hints.value("urgency").toInt(), 1);
        // In the recorded JSON an integer of any width looks the same, so the D-Bus type is
        // recorded and checked separately from the value.
        QCOMPARE(call.value("hintTypes").toObject().value("urgency").toString(),
                 QStringLiteral("uchar")); // D-Bus "y"
        // A missing hint also reads as false here, so with sound on the test accepts both a hint
        // of false and none at all.
        QCOMPARE(hints.value("suppress-sound").toBool(), !sound);
    }

    void responsesReachTheirHandler_data() {
        QTest::addColumn<int>("which"); // 0 homework, 1 to-do, 2 update note
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("handler");
        QTest::newRow("homework click") << 0 << "default"
                                        << "bq-hw-";
        QTest::newRow("to-do Mark Done") << 1 << "DONE"
                                         << "";
        QTest::newRow("to-do click") << 1 << "default"
                                     << "";
        QTest::newRow("update note click") << 2 << "default"
                                           << "hvn-";
    }
    // Three notifications are shown and one is answered. Exactly one response must arrive, at the
    // handler whose prefix fits the identifier, carrying the identifier, category and userInfo of
    // the request it belongs to.
    void responsesReachTheirHandler() {
        QFETCH(int, which);
        QFETCH(QString, key);
        QFETCH(QString, handler);
        QVERIFY(server.start());
        Fixture f;
        QList<QPair<QString, NotificationResponse>> seen;
        // The empty prefix is the catch-all. A to-do's identifier is a bare UUID with no prefix of
        // its own, so its responses end up there.
        for (const QString prefix : {QStringLiteral("bq-hw-"), QString(), QStringLiteral("hvn-")})
            f.router.setHandler(prefix, [&seen, prefix](const NotificationResponse &r) {
                seen.append({prefix, r});
            });

        const QString todoId = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
        QList<NotificationRequest> requests{
            request(QStringLiteral("bq-hw-") + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(),
                    evening, "Due tomorrow: Essay", "English", ""),
            request(todoId, evening),
            request(QStringLiteral("hvn-updated"), evening, "Updated", "What’s new", ""),
        };
        requests[1].userInfo = {{QStringLiteral("todo"), todoId}};
        // Filled in the order of requests, so the row's number picks the same notification in both
        // lists.
        QList<uint> serverIds;
        for (const NotificationRequest &r : requests)
            serverIds << awaitTask(f.notifications.show(r));

        server.invoke(serverIds.at(which), key);
        QTRY_COMPARE(seen.size(), 1);
        QCOMPARE(seen.at(0).first, handler);
        const NotificationResponse &response = seen.at(0).second;
        QCOMPARE(response.identifier, requests.at(which).identifier);
        QCOMPARE(response.actionId, key);
        QCOMPARE(response.category, requests.at(which).category);
        QCOMPARE(response.userInfo, requests.at(which).userInfo);
        if (key == QStringLiteral("default"))
            QCOMPARE(response.actionId, NotificationResponse::defaultAction);
    }

    void routerRules_data() {
        QTest::addColumn<QString>("identifier");
        QTest::addColumn<QString>("handler"); // the prefix whose handler runs; "none" when nobody's does
        QTest::newRow("homework") << "bq-hw-6F9619FF-8B86-D011-B42D-00C04FC964FF"
                                  << "bq-hw-";
        // This identifier fits "bq-hw-", "bq-hw-x-" and the empty prefix; the longest one that
        // fits gets the response.
        QTest::newRow("longer prefix wins") << "bq-hw-x-1"
                                            << "bq-hw-x-";
        QTest::newRow("to-do id") << "6F9619FF-8B86-D011-B42D-00C04FC964FF"
                                  << "";
        QTest::newRow("removed prefix falls to the catch-all") << "hvn-updated"
                                                               << "";
        // Unlike a removed prefix, one whose owner was destroyed does not fall to the catch-all:
        // "gone-1" also fits the empty prefix, yet no handler runs and deliver returns false.
        QTest::newRow("owner gone") << "gone-1"
                                    << "none";
    }
    void routerRules() {
        QFETCH(QString, identifier);
        QFETCH(QString, handler);
        NotificationRouter router;
        QStringList ran;
        auto record = [&ran](const QString &prefix) {
            return [&ran, prefix](const NotificationResponse &) { ran << prefix; };
        };
        // Setting a handler for a prefix that has one replaces it. The loop below sets "bq-hw-"
        // again, so this first handler must not run.
        router.setHandler(QStringLiteral("bq-hw-"),
                          [](const NotificationResponse &) { QFAIL("replaced handler ran"); });
        for (const QString prefix :
             {QStringLiteral("bq-hw-"), QStringLiteral("bq-hw-x-"), QString(), QStringLiteral("hvn-")})
            router.setHandler(prefix, record(prefix));
        router.removeHandler(QStringLiteral("hvn-"));
        {
            // The owner is destroyed at the end of this block, while the handler's prefix has not
            // been removed from the router.
            QObject owner;
            router.setHandler(QStringLiteral("gone-"), record(QStringLiteral("gone-")), &owner);
        }

        // deliver says at once whether somebody takes the response, but the handler itself runs
        // later from the event loop. A caller can thus rely on no handler code running inside
        // deliver.
        const bool claimed = router.deliver({identifier, QStringLiteral("DONE"), QString(), {}});
        QCOMPARE(claimed, handler != QStringLiteral("none"));
        QVERIFY2(ran.isEmpty(), "a handler ran inside the delivery, not after it");
        QCoreApplication::processEvents();
        QCOMPARE(ran, handler == QStringLiteral("none") ? QStringList() : QStringList{handler});
    }

    // A client learns the notification's id from the reply to Notify, so both signals come in for
    // an id it can't place yet. They must be kept and matched once the reply is there, or a quick
    // click would be lost.
    void signalsThatOvertakeTheReply() {
        // The server sends ActionInvoked, then NotificationClosed, before its answer to Notify.
        QVERIFY(server.start({QStringLiteral("--invoke-on-notify"), QStringLiteral("DONE"),
                              QStringLiteral("--close-on-notify")}));
        Fixture f;
        QList<NotificationResponse> seen;
        f.router.setHandler(QString(), [&](const NotificationResponse &r) { seen << r; });
        const uint first = awaitTask(f.notifications.show(request(QStringLiteral("quick"), evening)));
        QTRY_COMPARE(seen.size(), 1);
        QCOMPARE(seen.at(0).identifier, QStringLiteral("quick"));
        QCOMPARE(seen.at(0).actionId, QStringLiteral("DONE"));
        // Closed as well: the next one of the same identifier is a new notification.
        awaitTask(f.notifications.show(request(QStringLiteral("quick"), evening)));
        // Had the early close been lost, this second call would carry the first id as the one to
        // replace.
        QCOMPARE(server.calls().at(1).toObject().value("replacesId").toInt(), 0);
        QVERIFY(first != 0);
    }

    void othersNotificationsAreIgnored() {
        QVERIFY(server.start());
        Fixture f;
        int calls = 0;
        f.router.setHandler(QString(), [&](const NotificationResponse &) { ++calls; });
        const uint ours = awaitTask(f.notifications.show(request(QStringLiteral("mine"), evening)));
        // This Fixture has shown a single notification, so an id 100 higher can't be one of its
        // own.
        server.invoke(ours + 100, QStringLiteral("DONE")); // another application's notification
        server.close(ours, 2);
        server.invoke(ours, QStringLiteral("DONE")); // ours, but closed: the id may be reused by now
        // That nothing happens can't be waited for as an event, so the signals get a fixed time to
        // arrive before the count is read.
        QTest::qWait(300);
        QCOMPARE(calls, 0);
    }

    // While a notification is on screen, showing its identifier again passes its id as replacesId
    // and gets the same id back. Once the server reports it closed, the id is forgotten and the
    // next call sends 0.
    void sameIdentifierReplacesOnScreen() {
        QVERIFY(server.start());
        Fixture f;
        const uint first = awaitTask(f.notifications.show(request(QStringLiteral("x"), evening, "One")));
        const uint second = awaitTask(f.notifications.show(request(QStringLiteral("x"), evening, "Two")));
        QCOMPARE(second, first);
        server.close(first, 2);
        QTRY_VERIFY(awaitTask(f.notifications.show(request(QStringLiteral("x"), evening, "Three"))) != first);
        const QJsonArray calls = server.calls();
        QCOMPARE(calls.at(0).toObject().value("replacesId").toInt(), 0);
        QCOMPARE(calls.at(1).toObject().value("replacesId").toInt(), int(first));
        QCOMPARE(calls.at(2).toObject().value("replacesId").toInt(), 0);
    }

    void firesAtItsSecond() {
        QVERIFY(server.start());
        Fixture f;
        NotificationScheduler scheduler(f.notifications, nullptr);
        NotificationRequest r = request(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(), {});
        const QDateTime at = QDateTime::currentDateTime().addMSecs(2500);
        r.trigger = NotificationTrigger::atSecond(at);
        // Taken from the trigger, not from at, since the trigger drops the fraction: 10:00:00.700
        // plus 2500 ms is 10:00:03.200, and the reminder is due at 10:00:03.000.
        const qint64 due = r.trigger.moment().toMSecsSinceEpoch();
        QVERIFY(scheduler.add(r));
        QCOMPARE(ids(scheduler.pending()), QStringList{r.identifier});

        QTRY_COMPARE(server.calls().size(), 1);
        const QJsonObject call = server.calls().at(0).toObject();
        // The server notes the time of arrival itself, so the delay of this test's own polling
        // does not count. The allowed window runs from the due moment to just under one second
        // after it.
        const qint64 received = qint64(call.value("receivedMs").toDouble());
        QVERIFY2(received >= due, qPrintable(QStringLiteral("shown %1 ms early").arg(due - received)));
        QVERIFY2(received < due + 1000, qPrintable(QStringLiteral("shown %1 ms late").arg(received - due)));
        QCOMPARE(call.value("summary").toString(), QStringLiteral("To-do"));
        QCOMPARE(call.value("body").toString(), QStringLiteral("Read chapter 4"));
        QVERIFY(scheduler.pending().isEmpty());
    }

    void pendingRequestsByIdentifier() {
        // With the sandbox on, nothing goes to the bus, so this case needs no server.
        Sandbox::setOn(true);
        Fixture f;
        NotificationScheduler scheduler(f.notifications, nullptr);
        QDateTime now = evening;
        scheduler.setClock([&] { return now; });

        QVERIFY(scheduler.add(request(QStringLiteral("bq-hw-1"), evening.addSecs(30), "Due tomorrow: A")));
        QVERIFY(scheduler.add(request(QStringLiteral("bq-hw-2"), evening.addSecs(330))));
        QVERIFY(scheduler.add(request(QStringLiteral("TODO-1"), evening.addSecs(30))));
        QCOMPARE(ids(scheduler.pending()), (QStringList{"bq-hw-1", "bq-hw-2", "TODO-1"}));

        // The same identifier replaces: one request, the newer content.
        QVERIFY(scheduler.add(request(QStringLiteral("bq-hw-1"), evening.addSecs(90), "Due tomorrow: B")));
        // The replacement goes to the end of the list instead of taking the old place, and its
        // trigger is now 17:59:30 plus 90 s, which is 18:01.
        QCOMPARE(scheduler.pending().count(), 3);
        QCOMPARE(scheduler.pending().last().title, QStringLiteral("Due tomorrow: B"));
        QCOMPARE(scheduler.pending().last().trigger.time, QTime(18, 1));

        // Not later than now: refused, and the earlier request of that identifier is gone too.
        QVERIFY(!scheduler.add(request(QStringLiteral("bq-hw-2"), evening.addSecs(-60))));
        NotificationRequest atNow = request(QStringLiteral("TODO-2"), {});
        // A trigger equal to the current time is refused as well; it has to be strictly later.
        atNow.trigger = NotificationTrigger::atSecond(evening);
        QVERIFY(!scheduler.add(atNow));
        // An empty identifier is refused even though its time, 18:09, lies ahead.
        QVERIFY(!scheduler.add(request(QString(), evening.addSecs(600))));
        QCOMPARE(ids(scheduler.pending()), (QStringList{"TODO-1", "bq-hw-1"}));

        QVERIFY(scheduler.add(request(QStringLiteral("bq-hw-3"), evening.addSecs(600))));
        scheduler.removePrefixed(QStringLiteral("bq-hw-"));
        QCOMPARE(ids(scheduler.pending()), QStringList{"TODO-1"});
        // An identifier that isn't pending is skipped and doesn't keep the others in the list from
        // being removed.
        scheduler.remove({QStringLiteral("nothing"), QStringLiteral("TODO-1")});
        QVERIFY(scheduler.pending().isEmpty());
    }

    void firesAtTheWallClockMinute() {
        QVERIFY(server.start());
        Fixture f;
        NotificationScheduler scheduler(f.notifications, nullptr);
        QDateTime now = evening;
        scheduler.setClock([&] { return now; });
        // A reminder "at 18:00" made from a moment with seconds still fires at 18:00:00.
        QVERIFY(scheduler.add(request(QStringLiteral("bq-hw-1"), QDateTime(evening.date(), QTime(18, 0, 42)),
                                      "Due tomorrow: Essay", "English", "")));
        QVERIFY(scheduler.add(request(QStringLiteral("bq-hw-2"), QDateTime(evening.date(), QTime(18, 1)),
                                      "Due tomorrow: Lab", "Chemistry", "")));

        // One millisecond before the minute nothing may be sent; the wait gives a wrong call time
        // to reach the server.
        now = QDateTime(evening.date(), QTime(17, 59, 59, 999));
        scheduler.recheck();
        QTest::qWait(200);
        QCOMPARE(server.calls().size(), 0);

        // A reminder is due from the exact moment of its trigger on, while one added at that
        // moment would be refused.
        now = QDateTime(evening.date(), QTime(18, 0));
        scheduler.recheck();
        QTRY_COMPARE(server.calls().size(), 1);
        QCOMPARE(server.calls().at(0).toObject().value("summary").toString(),
                 QStringLiteral("Due tomorrow: Essay"));
        QCOMPARE(ids(scheduler.pending()), QStringList{"bq-hw-2"});

        // Several due at once (the machine was off past both): shown in trigger order, not in the
        // order they were added.
        NotificationRequest quiz = request(QStringLiteral("TODO-1"), {}, "To-do", "Quiz");
        // Due at 18:00:30, before the lab reminder of 18:01, but added after it. At 18:05 both are
        // past, and the quiz must come first.
        quiz.trigger = NotificationTrigger::atSecond(QDateTime(evening.date(), QTime(18, 0, 30)));
        QVERIFY(scheduler.add(quiz));
        now = QDateTime(evening.date(), QTime(18, 5));
        scheduler.recheck();
        QTRY_COMPARE(server.calls().size(), 3);
        QCOMPARE(server.calls().at(1).toObject().value("body").toString(), QStringLiteral("Quiz"));
        QCOMPARE(server.calls().at(2).toObject().value("summary").toString(),
                 QStringLiteral("Due tomorrow: Lab"));
    }

    void wakeReChecksAtOnce() {
        FakeLogind logind;
        QVERIFY2(logind.ready(), "no private system bus (run through dbus-run.sh --system)");
        QVERIFY(server.start());
        Fixture f;
        // Declared before the scheduler that is given its address, so it is still there when the
        // scheduler is destroyed.
        Wake wake(QDBusConnection::systemBus());
        QVERIFY(wake.watchesSleep());
        NotificationScheduler scheduler(f.notifications, &wake);
        // A wall clock set meanwhile (a time sync, which may step it several times a second on a
        // loaded machine) re-checks too, and would show the reminder before the wake.
        QObject::disconnect(&wake, &Wake::clockChanged, &scheduler, nullptr);
        QDateTime now = evening;
        scheduler.setClock([&] { return now; });
        // Measures real time, since the scheduler's own clock stands still until the test moves
        // it.
        QElapsedTimer sinceAdded;
        sinceAdded.start();
        QVERIFY(scheduler.add(
            request(QStringLiteral("bq-hw-1"), evening.addSecs(30), "Due tomorrow: Essay", "English", "")));

        // Asleep from 17:59:30 to 18:20; the timer, on the monotonic clock, still waits its 30 s.
        QVERIFY(logind.prepareForSleep(true));
        now = QDateTime(evening.date(), QTime(18, 20));
        QTest::qWait(300);
        QCOMPARE(server.calls().size(), 0);
        QVERIFY(logind.prepareForSleep(false));
        QTRY_COMPARE(server.calls().size(), 1);
        // Shown by the wake, not by the timer, however long the bus took on a busy machine.
        QVERIFY2(sinceAdded.elapsed() < 30000, qPrintable(QStringLiteral("%1 ms").arg(sinceAdded.elapsed())));
        QVERIFY(scheduler.pending().isEmpty());
    }

    void sandboxPostsNothing() {
        // A server is running so that a notification sent by mistake would be recorded; without
        // one, an empty list would prove nothing.
        QVERIFY(server.start());
        Sandbox::setOn(true);
        Fixture f;
        QCOMPARE(awaitTask(f.notifications.show(request(QStringLiteral("a"), evening))), 0u);
        NotificationScheduler scheduler(f.notifications, nullptr);
        QSignalSpy delivered(&scheduler, &NotificationScheduler::delivered);
        NotificationRequest soon = request(QStringLiteral("b"), {});
        soon.trigger = NotificationTrigger::atSecond(QDateTime::currentDateTime().addSecs(1));
        QVERIFY(scheduler.add(soon));
        // The scheduler treats the sandbox as success: the timed request still ends in delivered,
        // though no call reached the server.
        QTRY_COMPARE(delivered.count(), 1);
        QCOMPARE(server.calls().size(), 0);
    }

    void triggerMoments_data() {
        QTest::addColumn<QDateTime>("from");
        QTest::addColumn<bool>("minute");
        QTest::addColumn<QTime>("time");
        // The fraction of 900 ms is above one half, so rounding would give 18:07:43; the expected
        // 18:07:42 shows that it is cut off.
        const QDateTime t(QDate(2026, 5, 4), QTime(18, 7, 42, 900));
        QTest::newRow("minute drops seconds") << t << true << QTime(18, 7);
        QTest::newRow("second drops its fraction") << t << false << QTime(18, 7, 42);
        // The same moment written in UTC must give the same local date and time, whatever zone the
        // machine is in.
        QTest::newRow("utc input is read as local wall clock") << t.toUTC() << false << QTime(18, 7, 42);
    }
    void triggerMoments() {
        QFETCH(QDateTime, from);
        QFETCH(bool, minute);
        QFETCH(QTime, time);
        const NotificationTrigger trigger =
            minute ? NotificationTrigger::atMinute(from) : NotificationTrigger::atSecond(from);
        QCOMPARE(trigger.date, QDate(2026, 5, 4));
        QCOMPARE(trigger.time, time);
        // The trigger keeps date and time apart and moment() joins them again as local time.
        QCOMPARE(trigger.moment(), QDateTime(QDate(2026, 5, 4), time));
    }
};

int main(int argc, char **argv) {
    // Buffers standard output by line even when it goes to a pipe or a file, so finished lines are
    // not held back and lost if the test crashes.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QCoreApplication app(argc, argv);
    // Must come before the first signal spy on the scheduler, which needs the type registered to
    // store the request a signal carries.
    qRegisterMetaType<NotificationRequest>();
    TstNotifications t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_notifications.moc"
