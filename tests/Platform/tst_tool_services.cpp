// The mail and screen tools' thin service layers over the real components: runs inside
// tests/servers/keyring-run.sh (gnome-keyring on a private bus) and starts the test notification
// server itself.
#include "AwaitTask.h"
#include "EmailKit/Transport/Keychain.h"
#include "NotifyServerProcess.h"
#include "OnWorkerThread.h"
#include "Platform/NotificationRouter.h"
#include "Platform/NotificationScheduler.h"
#include "ScreenKit/Core/Keychain.h"
#include "ScreenKit/Core/Notify.h"
#include "ScreenKit/Core/Shortcut.h"

#include <QProcess>
#include <QTest>
#include <cstdio>

using namespace Platform;

namespace {

// Checks the keychain, reminder and shortcut functions of the mail and screen tools. Secrets are
// written through a tool's own functions and read back through them and, at key points, through a
// separate secret-tool process, which shows that they really reached the keyring. The reminder
// tests share one scheduler and one router for the whole process, so the clock and the pending
// reminders are reset after each test. The shortcut tests only compare values and need no service.
std::optional<QString> inKeyring(const QString &service, const QString &account) {
    QProcess p;
    p.start(QStringLiteral("secret-tool"),
            {QStringLiteral("lookup"), QStringLiteral("server"), service, QStringLiteral("user"), account});
    // A lookup that takes over ten seconds or ends with a nonzero code, as secret-tool does when
    // nothing matches, gives nullopt, which the tests read as "not stored".
    if (!p.waitForFinished(10000) || p.exitCode() != 0) return std::nullopt;
    // The output is not trimmed, so an extra blank or newline in the stored value would fail the
    // comparison.
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Written in lower case, while the tests expect the identifier in upper case and without braces,
// so the conversion is checked too.
const QUuid todoId("6f9619ff-8b86-d011-b42d-00c04fc964ff");

} // namespace

class TstToolServices : public QObject {
    Q_OBJECT
    NotifyServerProcess server;
    // The scheduler's clock reads this member through a captured this, so a test can set the time
    // by assigning it.
    QDateTime now;

private slots:
    void cleanup() {
        server.stop();
        // The next test may need real time: reminderShowsMarkDone schedules from the current time
        // and waits for the notification to arrive.
        NotificationScheduler::shared().setClock(nullptr);
        NotificationScheduler::shared().removePrefixed(QString());
    }

    void mailKeychain() {
        namespace K = EmailKit::Keychain;
        // The plain forms are for background work: they run on a worker thread here, as there.
        const auto set = [](const QString &v, const QString &a) { onWorkerThread([&] { K::set(v, a); }); };
        // The lambdas capture their arguments by reference, which holds because onWorkerThread
        // comes back only once the work is done and its result is there.
        const auto get = [](const QString &a) { return onWorkerThread([&] { return K::get(a); }); };
        const auto remove = [](const QString &a) { onWorkerThread([&] { K::remove(a); }); };
        QCOMPARE(K::service, QStringLiteral("com.halvenor.inkwren"));
        const QString account = QStringLiteral("account-6F9619FF-8B86-D011-B42D-00C04FC964FF");
        set(QStringLiteral("first"), account);
        set(QStringLiteral("zweites Passwort ✓"), account);
        QCOMPARE(get(account), QStringLiteral("zweites Passwort ✓"));
        // The second set replaced the first under the same account, and the umlaut-free words and
        // the check mark come back intact through UTF-8.
        QCOMPARE(inKeyring(K::service, account), QStringLiteral("zweites Passwort ✓"));

        // An account that was never stored reads as nullopt, and removing it has to pass quietly.
        QCOMPARE(get(QStringLiteral("oauth-never-stored")), std::nullopt);
        remove(QStringLiteral("oauth-never-stored"));

        set(QString(), QStringLiteral("claude-key"));
        QCOMPARE(get(QStringLiteral("claude-key")), QString(""));
        // Tells an entry stored without text from a missing one. The screen tool differs here:
        // there the same call removes the entry.
        QVERIFY(get(QStringLiteral("claude-key")).has_value());

        remove(account);
        QCOMPARE(get(account), std::nullopt);
        // The plain and the async forms work on the same entries: what the plain remove deleted is
        // missing for getAsync, and further down what removeAsync deleted is missing for the plain
        // get.
        QCOMPARE(awaitTask(K::getAsync(account)), std::nullopt);
        awaitTask(K::setAsync(QStringLiteral("{\"access\":\"a\"}"), QStringLiteral("oauth-X")));
        QCOMPARE(awaitTask(K::getAsync(QStringLiteral("oauth-X"))), QStringLiteral("{\"access\":\"a\"}"));
        awaitTask(K::removeAsync(QStringLiteral("oauth-X")));
        QCOMPARE(get(QStringLiteral("oauth-X")), std::nullopt);
    }

    void screenKeychain() {
        namespace K = ScreenKit::Keychain;
        const auto set = [](const QString &v, const QString &a) { onWorkerThread([&] { K::set(v, a); }); };
        const auto get = [](const QString &a) { return onWorkerThread([&] { return K::get(a); }); };
        const auto mailGet = [](const QString &a) {
            return onWorkerThread([&] { return EmailKit::Keychain::get(a); });
        };
        QCOMPARE(K::service, QStringLiteral("com.halvenor.glintara"));
        // The mail tool's entry is stored first, so the removal below can be seen to leave it
        // alone; the two tools use different service names.
        awaitTask(EmailKit::Keychain::setAsync(QStringLiteral("mail's key"), QStringLiteral("claude-key")));
        set(QStringLiteral("sk-old"), K::claudeKeyAccount);
        set(QStringLiteral("sk-new"), K::claudeKeyAccount);
        QCOMPARE(get(K::claudeKeyAccount), QStringLiteral("sk-new"));
        QCOMPARE(inKeyring(K::service, K::claudeKeyAccount), QStringLiteral("sk-new"));

        // The empty value removes the key, and only the screen tool's.
        set(QString(), K::claudeKeyAccount);
        QCOMPARE(get(K::claudeKeyAccount), std::nullopt);
        // Asked of secret-tool as well, so the key is known to be gone from the keyring and not
        // merely reported as missing.
        QCOMPARE(inKeyring(K::service, K::claudeKeyAccount), std::nullopt);
        QCOMPARE(mailGet(QStringLiteral("claude-key")), QStringLiteral("mail's key"));

        awaitTask(K::setAsync(QStringLiteral("sk-async"), K::claudeKeyAccount));
        QCOMPARE(awaitTask(K::getAsync(K::claudeKeyAccount)), QStringLiteral("sk-async"));
        // The async form must follow the same rule as the plain one and remove the key.
        awaitTask(K::setAsync(QString(), K::claudeKeyAccount));
        QCOMPARE(get(K::claudeKeyAccount), std::nullopt);
    }

    // The rows are judged against a clock standing at 12:00 on the same day. 18:07:42 is held,
    // while 09:00 and 12:00 itself are not, so a reminder must lie strictly after now. The "fires"
    // column is read only for rows that stay pending.
    void reminderScheduling_data() {
        QTest::addColumn<std::optional<QDateTime>>("remindAt");
        QTest::addColumn<bool>("pending");
        QTest::addColumn<QTime>("fires");
        const QDate day(2026, 10, 5);
        QTest::newRow("later") << std::optional(QDateTime(day, QTime(18, 7, 42))) << true << QTime(18, 7, 42);
        QTest::newRow("fraction of a second dropped")
            << std::optional(QDateTime(day, QTime(18, 7, 42, 900))) << true << QTime(18, 7, 42);
        QTest::newRow("no reminder time") << std::optional<QDateTime>() << false << QTime();
        QTest::newRow("in the past") << std::optional(QDateTime(day, QTime(9, 0))) << false << QTime();
        QTest::newRow("exactly now") << std::optional(QDateTime(day, QTime(12, 0))) << false << QTime();
    }
    void reminderScheduling() {
        QFETCH(std::optional<QDateTime>, remindAt);
        QFETCH(bool, pending);
        QFETCH(QTime, fires);
        NotificationScheduler &scheduler = NotificationScheduler::shared();
        now = QDateTime(QDate(2026, 10, 5), QTime(12, 0));
        // A fixed clock keeps the rows valid whatever the real date is.
        scheduler.setClock([this] { return now; });

        // A reminder pending from before is replaced or, without a later time, only removed.
        ScreenKit::Notify::schedule(todoId, QStringLiteral("Old title"), now.addSecs(3600));
        // Uses the same id as the reminder set for 13:00 just above. With a later time one request
        // is left, not two; without one, none is left, because the old one is removed all the
        // same.
        ScreenKit::Notify::schedule(todoId, QStringLiteral("Read chapter 4"), remindAt);
        const QList<NotificationRequest> held = scheduler.pending();
        QCOMPARE(held.size(), pending ? 1 : 0);
        if (!pending) return;
        const NotificationRequest &r = held.first();
        QCOMPARE(r.identifier, QStringLiteral("6F9619FF-8B86-D011-B42D-00C04FC964FF"));
        QCOMPARE(r.title, QStringLiteral("To-do"));
        QCOMPARE(r.body, QStringLiteral("Read chapter 4"));
        QCOMPARE(r.category, QStringLiteral("TODO"));
        QVERIFY(r.sound);
        QCOMPARE(r.trigger.date, QDate(2026, 10, 5));
        // The row with 18:07:42.900 ends up as 18:07:42 here.
        QCOMPARE(r.trigger.time, fires);

        ScreenKit::Notify::cancel(todoId);
        QVERIFY(scheduler.pending().isEmpty());
    }

    void reminderShowsMarkDone() {
        QVERIFY(server.start());
        QList<NotificationResponse> todoResponses, homeworkResponses;
        QObject context;
        ScreenKit::Notify::setUp([&](const NotificationResponse &r) { todoResponses << r; }, &context);
        NotificationRouter::shared().setHandler(
            QStringLiteral("bq-hw-"), [&](const NotificationResponse &r) { homeworkResponses << r; });

        // The fraction of a second is dropped, so the lead has to be longer than one second. Set
        // at 10.4 s, the time is 11.9 s, cut to 11 s, still 0.6 s ahead; with a lead of only 0.5 s
        // it would be cut from 10.9 s to 10 s, already past, and never be held.
        ScreenKit::Notify::schedule(todoId, QStringLiteral("Email Ms. Ortiz"),
                                    QDateTime::currentDateTime().addMSecs(1500));
        QTRY_COMPARE_WITH_TIMEOUT(server.calls().size(), 1, 5000);
        const QJsonObject call = server.calls().at(0).toObject();
        QCOMPARE(call.value("summary").toString(), QStringLiteral("To-do"));
        QCOMPARE(call.value("body").toString(), QStringLiteral("Email Ms. Ortiz"));
        // The actions are a flat list of key and label in turn: "default" with "Open", then "DONE"
        // with "Mark Done".
        QCOMPARE(call.value("actions").toVariant().toStringList(),
                 (QStringList{"default", "Open", "DONE", "Mark Done"}));

        // The server plays the student pressing the button, using the id it gave this
        // notification.
        server.invoke(uint(call.value("id").toInt()), QStringLiteral("DONE"));
        QTRY_COMPARE(todoResponses.size(), 1);
        QCOMPARE(todoResponses.at(0).identifier, QStringLiteral("6F9619FF-8B86-D011-B42D-00C04FC964FF"));
        QCOMPARE(todoResponses.at(0).actionId, ScreenKit::Notify::doneAction);
        // The identifier does not start with "bq-hw-", so the response must not reach the homework
        // handler.
        QVERIFY(homeworkResponses.isEmpty());
        // The handler refers to a list local to this test while the router lives on, so it is
        // taken out before the list goes.
        NotificationRouter::shared().removeHandler(QStringLiteral("bq-hw-"));
    }

    void shortcutRawValuesAndLabels_data() {
        QTest::addColumn<ScreenKit::Shortcut>("shortcut");
        QTest::addColumn<QString>("raw");
        QTest::addColumn<QString>("label");
        QTest::newRow("optionSpace") << ScreenKit::Shortcut::optionSpace << "optionSpace"
                                     << "Alt Space";
        // The raw value keeps its "Cmd" while the label shows "Ctrl", so the two texts cannot
        // stand in for each other.
        QTest::newRow("shiftCmdSpace") << ScreenKit::Shortcut::shiftCmdSpace << "shiftCmdSpace"
                                       << "Shift Ctrl Space";
        QTest::newRow("ctrlOptionS") << ScreenKit::Shortcut::ctrlOptionS << "ctrlOptionS"
                                     << "Ctrl Alt S";
        QTest::newRow("off") << ScreenKit::Shortcut::off << "off"
                             << "Off";
    }
    void shortcutRawValuesAndLabels() {
        QFETCH(ScreenKit::Shortcut, shortcut);
        QFETCH(QString, raw);
        QFETCH(QString, label);
        QCOMPARE(ScreenKit::toString(shortcut), raw);
        // QVERIFY, not QCOMPARE: QTest's toString meets ScreenKit::toString(Shortcut) by ADL.
        QVERIFY(ScreenKit::shortcutFromString(raw) == shortcut);
        QCOMPARE(ScreenKit::label(shortcut), label);
        // Reading is case-sensitive: "OPTIONSPACE" or "OFF" gives no shortcut.
        QVERIFY(!ScreenKit::shortcutFromString(raw.toUpper()));
    }
    void shortcutOrder() {
        using S = ScreenKit::Shortcut;
        // Compares the whole list, so a shortcut added, dropped or moved fails here.
        QVERIFY(ScreenKit::allShortcuts() ==
                (QList<S>{S::optionSpace, S::shiftCmdSpace, S::ctrlOptionS, S::off}));
        QVERIFY(!ScreenKit::shortcutFromString(QString()));
        QVERIFY(!ScreenKit::shortcutFromString(QStringLiteral("Alt Space")));
    }
};

int main(int argc, char **argv) {
    // Line buffering makes each result line appear at once even when the output goes to a pipe,
    // and keeps it if the process dies later.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QCoreApplication app(argc, argv);
    TstToolServices t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_tool_services.moc"
