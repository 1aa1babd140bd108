// Homework reminders on the app's notification scheduler, and shown by a real notification server on
// a private session bus (tests/servers/dbus-run.sh).
#include "CalendarKit/App/BellquillTool.h"
#include "CalendarKit/Store/ReminderService.h"
#include "CalendarKit/Store/Reminders.h"
#include "Platform/NotificationRouter.h"
#include "Platform/NotificationScheduler.h"
#include "Platform/Notifications.h"
#include "Platform/NotifyServerProcess.h"
#include "Platform/Sandbox.h"

#include <QSignalSpy>
#include <QTest>

using namespace CalendarKit;
using namespace Platform;

namespace {

// A bare identifier without the homework prefix, so replacing homework reminders must not match
// it.
const QString todoId = QStringLiteral("5C3A1F2E-0B7D-4E8A-9F61-2D4C8B7A1E03");

// Each member is built on the one above it, so the declaration order is also the required
// construction order, and destruction runs the other way.
struct Fixture {
    NotificationRouter router;
    Notifications notifications{QDBusConnection::sessionBus(), router};
    NotificationScheduler scheduler{notifications, nullptr};
    ReminderService service{scheduler};

    Fixture() {
        // Another tool's pending reminder, which homework scheduling must leave alone.
        NotificationRequest todo;
        todo.identifier = todoId;
        todo.title = QStringLiteral("To-do");
        // Two days ahead is later than tomorrow evening, so this reminder stays pending when the
        // tests below move the clock there.
        todo.trigger = NotificationTrigger::atMinute(QDateTime::currentDateTime().addDays(2));
        scheduler.add(todo);
        Reminders::setBackend(&service);
    }
    // The backend is global. It is detached here, before the members are destroyed, so it never
    // points at a dead service.
    ~Fixture() { Reminders::setBackend(nullptr); }

    QStringList pendingIds() const {
        QStringList ids;
        for (const NotificationRequest &r : scheduler.pending())
            ids << r.identifier;
        return ids;
    }
};

// Due dates are relative to today, so the tests hold on any date; 0 means due today and a negative
// number means overdue.
Homework homework(const QString &title, const QString &className, int dueInDays, bool done = false) {
    return Homework{.title = title,
                    .className = className,
                    .due = Day(QDate::currentDate().addDays(dueInDays)),
                    .done = done};
}

// Rebuilds the identifier a homework reminder is filed under: the prefix, then the UUID in
// capitals. QUuid prints lower case, hence toUpper().
QString idOf(const Homework &hw) {
    return Reminders::prefix + hw.id.toString(QUuid::WithoutBraces).toUpper();
}

} // namespace

class TstLiveReminders : public QObject {
    Q_OBJECT
    NotifyServerProcess server;

private slots:
    // The sandbox switch is global, so each test starts with it off and turns it on itself if it
    // needs it.
    void init() { Sandbox::setOn(false); }
    // Runs even when a check has failed and left the test early, so the server doesn't carry over
    // into the next one.
    void cleanup() {
        server.stop();
        Sandbox::setOn(false);
    }

    void replacesOnlyHomework() {
        Sandbox::setOn(true);
        Fixture f;
        const Homework essay = homework("Essay", "English 10", 3);
        const Homework worksheet = homework("Worksheet", "", 4);
        AppData data;
        // Only the essay and the worksheet qualify. The others are overdue, done, or due today,
        // whose reminder would have been yesterday evening. Nothing is due tomorrow, since that
        // result would depend on the hour the test runs.
        data.homework = {essay, homework("Old", "Math", -1), homework("Done", "Art", 3, true), worksheet,
                         homework("Today", "Math", 0)};
        Reminders::schedule(data);
        QCOMPARE(f.pendingIds(), (QStringList{todoId, idOf(essay), idOf(worksheet)}));

        const NotificationRequest r = f.scheduler.pending().at(1);
        QCOMPARE(r.title, QStringLiteral("Due tomorrow: Essay"));
        QCOMPARE(r.body, QStringLiteral("English 10"));
        QVERIFY(r.category.isEmpty());
        QVERIFY(r.userInfo.isEmpty());
        QVERIFY(r.sound);
        // The reminder falls on the day before the due date: due in 3 days, shown in 2, at 18:00
        // unless the settings say otherwise.
        QCOMPARE(r.trigger.date, QDate::currentDate().addDays(2));
        QCOMPARE(r.trigger.time, QTime(18, 0));
        // The worksheet has no class name, so the body falls back to a fixed sentence.
        QCOMPARE(f.scheduler.pending().at(2).body, QStringLiteral("From your Bellquill homework list."));
        QCOMPARE(f.scheduler.pending().at(2).trigger.date, QDate::currentDate().addDays(3));

        // Ticking one off removes its reminder at the next schedule; a new time moves the rest.
        data.homework[0].done = true;
        // Minutes since midnight: 7 * 60 + 5 = 425, which is 07:05.
        data.settings.remindAt = 7 * 60 + 5;
        Reminders::schedule(data);
        QCOMPARE(f.pendingIds(), (QStringList{todoId, idOf(worksheet)}));
        QCOMPARE(f.scheduler.pending().at(1).trigger.time, QTime(7, 5));

        // Switching reminders off still needs a schedule() call, which then clears the homework
        // entries and leaves the to-do.
        data.settings.remind = false;
        Reminders::schedule(data);
        QCOMPARE(f.pendingIds(), QStringList{todoId});
    }

    void pastMomentsAreNotHeld() {
        Sandbox::setOn(true);
        Fixture f;
        // Two full minutes back is an earlier minute than now at any second. B, one day later, is
        // still nearly 24 hours ahead. Calling the service directly shows that it drops past
        // moments itself.
        const QDateTime past = QDateTime::currentDateTime().addSecs(-120);
        f.service.replacePending(Reminders::prefix,
                                 {{Reminders::prefix + "A", "Due tomorrow: A", "Math", past},
                                  {Reminders::prefix + "B", "Due tomorrow: B", "Math", past.addDays(1)}});
        QCOMPARE(f.pendingIds(), (QStringList{todoId, Reminders::prefix + "B"}));
    }

    void shownAndOpened() {
        QVERIFY(server.start());
        Fixture f;
        const Homework essay = homework("Essay & notes", "English 10", 2);
        AppData data;
        data.homework = {essay};
        Reminders::schedule(data);
        QCOMPARE(f.pendingIds(), (QStringList{todoId, idOf(essay)}));

        QList<NotificationResponse> responses;
        // Registered under the prefix alone, yet it receives the response for the full identifier.
        f.router.setHandler(Reminders::prefix, [&](const NotificationResponse &r) { responses << r; });
        // The spy is attached before the clock moves, so the signal can't be missed.
        QSignalSpy shown(&f.notifications, &Notifications::shown);
        // The evening comes.
        const QDateTime evening(QDate::currentDate().addDays(1), QTime(18, 0, 30));
        // 18:00:30 tomorrow is 30 seconds past the essay's reminder, which is due in 2 days and so
        // announced in 1.
        f.scheduler.setClock([evening] { return evening; });
        QTRY_COMPARE_WITH_TIMEOUT(shown.size(), 1, 5000);
        QCOMPARE(server.calls().size(), 1);
        const QJsonObject call = server.calls().at(0).toObject();
        // The signal's second argument is the id the server gave the notification. JSON holds
        // numbers as doubles, hence the cast.
        QCOMPARE(uint(call.value("id").toDouble()), shown.at(0).at(1).toUInt());
        QCOMPARE(call.value("appName").toString(), QStringLiteral("com.halvenor.Halvenor"));
        // The ampersand must reach the server as typed, not as an escaped entity.
        QCOMPARE(call.value("summary").toString(), QStringLiteral("Due tomorrow: Essay & notes"));
        QCOMPARE(call.value("body").toString(), QStringLiteral("English 10"));
        QCOMPARE(f.pendingIds(), QStringList{todoId});

        // A click on it comes back under the reminder's identifier, which the tool owns.
        server.invoke(shown.at(0).at(1).toUInt(), NotificationResponse::defaultAction);
        QTRY_COMPARE_WITH_TIMEOUT(responses.size(), 1, 5000);
        QCOMPARE(responses.first().identifier, idOf(essay));
        QVERIFY(BellquillTool::ownsNotification(responses.first().identifier));
    }

    void sandboxPostsNothing() {
        QVERIFY(server.start());
        Sandbox::setOn(true);
        Fixture f;
        AppData data;
        data.homework = {homework("Essay", "English 10", 2)};
        Reminders::schedule(data);
        QSignalSpy shown(&f.notifications, &Notifications::shown);
        f.scheduler.setClock([] { return QDateTime(QDate::currentDate().addDays(1), QTime(18, 1)); });
        QTRY_COMPARE_WITH_TIMEOUT(shown.size(), 1, 5000);
        // In the sandbox the reminder still counts as shown, but with id 0 because no server
        // assigned one.
        QCOMPARE(shown.at(0).at(1).toUInt(), 0u);
        // Gives a stray call time to arrive; checking at once could pass before it did.
        QTest::qWait(200);
        QVERIFY(server.calls().isEmpty());
    }
};

// No widgets are used, so a core application is enough; it still provides the event loop that
// timers and D-Bus need.
QTEST_GUILESS_MAIN(TstLiveReminders)
#include "tst_live_reminders.moc"
