// Runs inside tests/servers/keyring-run.sh: a real gnome-keyring Secret Service on a private bus.
#include "AwaitTask.h"
#include "OnWorkerThread.h"
#include "Platform/Keychain.h"
#include "Platform/Sandbox.h"
#include "Platform/TestKeyring.h"

#include <QCoroTask>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QProcess>
#include <QTest>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>
#include <cstdio>
#include <functional>

using namespace Platform;

namespace {

// Stores, reads and removes secrets through Platform::Keychain against a live keyring, and checks
// the result from outside with secret-tool. awaitTask runs the coroutine forms from the main
// thread, while onWorkerThread and QtConcurrent run the blocking forms away from it; both work on
// the same items. Items outlive the test that wrote them, so tests keep apart by service and
// account name. The later tests cover what surrounds a call: the event loop, the sandbox and a
// locked keyring.
const QString service = QStringLiteral("com.halvenor.test");

// What the keyring itself holds, read by another client (libsecret's command-line tool), so a
// fallback that kept secrets anywhere else would be caught. QtKeychain files items under the
// attributes "server" (service) and "user" (account).
std::optional<QString> lookupElsewhere(const QString &svc, const QString &account) {
    QProcess p;
    p.start(QStringLiteral("secret-tool"),
            {QStringLiteral("lookup"), QStringLiteral("server"), svc, QStringLiteral("user"), account});
    // An item that isn't there makes secret-tool exit with a non-zero code, so it comes back as
    // nullopt, as it does from Keychain::get.
    if (!p.waitForFinished(10000) || p.exitCode() != 0) return std::nullopt;
    // Not trimmed, because the stored values may begin or end with blanks that have to survive.
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Takes bytes rather than a QString, so that a test can store a secret that isn't valid UTF-8.
bool storeElsewhere(const QString &account, const QByteArray &secret) {
    QProcess p;
    // Files the item under the same "server" and "user" attributes that lookupElsewhere asks for,
    // so Keychain::get finds it like one of its own.
    p.start(QStringLiteral("secret-tool"),
            {QStringLiteral("store"), QStringLiteral("--label=other client"), QStringLiteral("server"),
             service, QStringLiteral("user"), account, QStringLiteral("type"), QStringLiteral("plaintext")});
    p.waitForStarted();
    p.write(secret);
    // secret-tool reads the secret from its input up to the end. With the channel left open it
    // would go on waiting, and waitForFinished would run into its time limit.
    p.closeWriteChannel();
    return p.waitForFinished(10000) && p.exitCode() == 0;
}

} // namespace

class TstKeychain : public QObject {
    Q_OBJECT
private slots:
    // A sandbox test that fails half way returns before it switches the sandbox off, and the tests
    // after it would then never reach the keyring.
    void init() { Sandbox::setOn(false); }

    void roundTrip_data() {
        QTest::addColumn<QString>("value");
        QTest::newRow("ascii") << QStringLiteral("app-password-123");
        QTest::newRow("non-ascii") << QStringLiteral("s3cr3t-Ünïcödé ✓ — 鍵");
        QTest::newRow("empty") << QString();
        QTest::newRow("line breaks and blanks") << QStringLiteral("  line one\nline two\t");
        QTest::newRow("token set json") << QStringLiteral(R"({"access":"a.b.c","refresh":"r","expires":1})");
        QTest::newRow("long") << QString(8000, QLatin1Char('k'));
    }
    void roundTrip() {
        QFETCH(QString, value);
        // The row's tag makes the account unique, so no row can pass by reading what an earlier
        // one stored.
        const QString account = QStringLiteral("round-%1").arg(QTest::currentDataTag());
        awaitTask(Keychain::set(service, account, value));
        const std::optional<QString> back = awaitTask(Keychain::get(service, account));
        // An empty secret is still a stored one: the "empty" row must give a value here, since
        // nullopt stands for a missing item.
        QVERIFY(back.has_value());
        QCOMPARE(*back, value);
        if (!value.isEmpty()) QCOMPARE(lookupElsewhere(service, account), value);
        // Reads with the blocking form what the coroutine form wrote. It needs the worker because
        // the blocking forms refuse to run on the main thread.
        QCOMPARE(onWorkerThread([&] { return Keychain::getBlocking(service, account); }), value);
    }

    void setReplacesAndRemoveForgets() {
        const QString account = QStringLiteral("account-6F9619FF-8B86-D011-B42D-00C04FC964FF");
        awaitTask(Keychain::set(service, account, QStringLiteral("first")));
        awaitTask(Keychain::set(service, account, QStringLiteral("second")));
        QCOMPARE(awaitTask(Keychain::get(service, account)), QStringLiteral("second"));

        QProcess search;
        search.start(QStringLiteral("secret-tool"),
                     {QStringLiteral("search"), QStringLiteral("--all"), QStringLiteral("server"), service,
                      QStringLiteral("user"), account});
        QVERIFY(search.waitForFinished(10000));
        // With --all the tool prints a "secret = " line for each match. A set that added an item
        // beside the old one would give 2 here, even though get returned "second".
        QCOMPARE(QString::fromUtf8(search.readAllStandardOutput()).count(QStringLiteral("secret = ")), 1);

        awaitTask(Keychain::remove(service, account));
        QCOMPARE(awaitTask(Keychain::get(service, account)), std::nullopt);
        QCOMPARE(lookupElsewhere(service, account), std::nullopt);
        // Removing what isn't there is no error.
        onWorkerThread([&] { Keychain::removeBlocking(service, account); });
        awaitTask(Keychain::remove(service, QStringLiteral("never-stored")));
        QCOMPARE(awaitTask(Keychain::get(service, QStringLiteral("never-stored"))), std::nullopt);
    }

    void servicesAreSeparate() {
        // One account name under two services. If items were told apart by account alone, the
        // second set would overwrite "mail key" and the remove below would take both.
        const QString account = QStringLiteral("claude-key");
        awaitTask(
            Keychain::set(QStringLiteral("com.halvenor.test.mail"), account, QStringLiteral("mail key")));
        awaitTask(
            Keychain::set(QStringLiteral("com.halvenor.test.screen"), account, QStringLiteral("screen key")));
        QCOMPARE(awaitTask(Keychain::get(QStringLiteral("com.halvenor.test.mail"), account)),
                 QStringLiteral("mail key"));
        awaitTask(Keychain::remove(QStringLiteral("com.halvenor.test.screen"), account));
        QCOMPARE(awaitTask(Keychain::get(QStringLiteral("com.halvenor.test.mail"), account)),
                 QStringLiteral("mail key"));
        QCOMPARE(awaitTask(Keychain::get(QStringLiteral("com.halvenor.test.screen"), account)), std::nullopt);
    }

    void itemsOfOtherClients_data() {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<std::optional<QString>>("read");
        QTest::newRow("utf-8") << QByteArray("from secret-tool ✓")
                               << std::optional<QString>(QStringLiteral("from secret-tool ✓"));
        // The bytes ff and fe never occur in UTF-8. Such a secret reads as nullopt, not as text
        // with replacement characters and not as an error.
        QTest::newRow("not utf-8") << QByteArray("bad \xff\xfe bytes") << std::optional<QString>();
    }
    void itemsOfOtherClients() {
        QFETCH(QByteArray, stored);
        QFETCH(std::optional<QString>, read);
        const QString account = QStringLiteral("other-%1").arg(QTest::currentDataTag());
        QVERIFY(storeElsewhere(account, stored));
        QCOMPARE(awaitTask(Keychain::get(service, account)), read);
    }

    void blockingFromWorkerThreads() {
        // The mail transport reads secrets inside background work; several at once must not mix up.
        QList<QFuture<std::optional<QString>>> runs;
        for (int i = 0; i < 6; ++i) {
            // Each job has its own account and value, so an answer that reached the wrong thread
            // shows up as another job's number. The index is captured by value because the loop
            // moves on while the job runs.
            runs << QtConcurrent::run([i] {
                const QString account = QStringLiteral("thread-%1").arg(i);
                Keychain::setBlocking(service, account, QStringLiteral("value %1").arg(i));
                return Keychain::getBlocking(service, account);
            });
        }
        for (int i = 0; i < runs.size(); ++i) {
            runs[i].waitForFinished();
            QCOMPARE(runs[i].result(), QStringLiteral("value %1").arg(i));
        }
    }

    // On the main thread nothing may run inside a keyring call: a timer, click or window close
    // handled there would find the caller half way through its work.
    void mainThreadNeverWaitsInsideTheCall() {
        // Three states: nullopt while the timer hasn't fired, true if it fired during a call,
        // false if it fired after.
        std::optional<bool> timerSawTheCallRunning;
        bool inside = false;
        // A zero timer is due as soon as events are handled. If a keyring call ran an event loop
        // of its own, the timer would fire there, while inside is still true.
        QTimer::singleShot(0, this, [&] { timerSawTheCallRunning = inside; });
        inside = true;
        QCoro::Task<> writing = Keychain::set(service, QStringLiteral("loop"), QStringLiteral("x"));
        // Started before the write has been awaited, and awaited first below: it gives "x" only if
        // the two operations take effect in the order they were called.
        QCoro::Task<std::optional<QString>> reading = Keychain::get(service, QStringLiteral("loop"));
        inside = false;
        QCOMPARE(awaitTask(std::move(reading)), QStringLiteral("x"));
        awaitTask(std::move(writing));
        // False rather than nullopt, which also proves that the timer did fire.
        QCOMPARE(timerSawTheCallRunning, std::optional(false));

        // The blocking forms refuse there at once, without touching the keyring.
        inside = true;
        timerSawTheCallRunning.reset();
        QTimer::singleShot(0, this, [&] { timerSawTheCallRunning = inside; });
        for (const std::function<void()> &blocking : std::initializer_list<std::function<void()>>{
                 [] { Keychain::setBlocking(service, QStringLiteral("loop"), QStringLiteral("y")); },
                 [] { Keychain::getBlocking(service, QStringLiteral("loop")); },
                 [] { Keychain::removeBlocking(service, QStringLiteral("loop")); }}) {
            try {
                blocking();
                QFAIL("a blocking call ran on the main thread");
            } catch (const KeychainError &e) {
                QCOMPARE(e.kind(), KeychainError::Kind::Failed);
            }
        }
        inside = false;
        // Polling handles events, so the timer gets its turn here, after inside went back to
        // false.
        QTRY_COMPARE(timerSawTheCallRunning, std::optional(false));
        // The value is still "x", so neither the refused setBlocking with "y" nor the refused
        // removeBlocking had any effect.
        QCOMPARE(lookupElsewhere(service, QStringLiteral("loop")), QStringLiteral("x"));
    }

    void sandboxNeverReachesTheKeyring() {
        const QString account = QStringLiteral("sandboxed");
        // The real item is stored first, so a sandboxed call that got through would have something
        // to read, overwrite or delete.
        awaitTask(Keychain::set(service, account, QStringLiteral("real")));
        Sandbox::setOn(true);
        QCOMPARE(awaitTask(Keychain::get(service, account)), std::nullopt);
        onWorkerThread([&] { Keychain::setBlocking(service, account, QStringLiteral("pretend")); });
        // Set on a worker and read from the main thread, so both must see the same pretend store.
        QCOMPARE(awaitTask(Keychain::get(service, account)), QStringLiteral("pretend"));
        awaitTask(Keychain::remove(service, account));
        QCOMPARE(lookupElsewhere(service, account), QStringLiteral("real"));
        // A pretend value is left in place on purpose: after the switch back, get has to return
        // "real" and not this one.
        awaitTask(Keychain::set(service, account, QStringLiteral("pretend again")));
        Sandbox::setOn(false);
        QCOMPARE(awaitTask(Keychain::get(service, account)), QStringLiteral("real"));
    }

    void lockedKeyringIsReported_data() {
        QTest::addColumn<std::function<void()>>("operation");
        QTest::newRow("get") << std::function<void()>(
            [] { awaitTask(Keychain::get(service, "behind-lock")); });
        QTest::newRow("set") << std::function<void()>(
            [] { awaitTask(Keychain::set(service, "behind-lock", "w")); });
        QTest::newRow("remove") << std::function<void()>(
            [] { awaitTask(Keychain::remove(service, "behind-lock")); });
        // For this row to pass, an error thrown on the worker has to come out of onWorkerThread,
        // where the test's catch can see it.
        QTest::newRow("get, blocking on a worker") << std::function<void()>(
            [] { onWorkerThread([] { Keychain::getBlocking(service, "behind-lock"); }); });
        QTest::newRow("set, blocking on a worker") << std::function<void()>(
            [] { onWorkerThread([] { Keychain::setBlocking(service, "behind-lock", "w"); }); });
    }
    void lockedKeyringIsReported() {
        // Behind a lock, libsecret finds nothing and deletes nothing, without an error; a locked
        // keyring must not pass for a missing secret ("reconnect your account") or a removed one.
        QFETCH(std::function<void()>, operation);
        // Stored anew for each row and before the lock, so there is an item that a locked keyring
        // could hide.
        awaitTask(Keychain::set(service, QStringLiteral("behind-lock"), QStringLiteral("v")));
        QVERIFY(TestKeyring::setLocked(true));
        try {
            operation();
            // Both branches unlock before they check anything else. A failed check returns from
            // the test, and the keyring would stay locked for every row that follows.
            QVERIFY(TestKeyring::setLocked(false));
            QFAIL("the locked keyring was not reported");
        } catch (const KeychainError &e) {
            QVERIFY(TestKeyring::setLocked(false));
            QCOMPARE(e.kind(), KeychainError::Kind::Denied);
            QCOMPARE(e.description(),
                     QStringLiteral("Your keyring didn’t allow that. Unlock it and try again."));
        }
        // The refused operation must have changed nothing: set tried to write "w" and remove to
        // delete the item, yet "v" is still there.
        QCOMPARE(awaitTask(Keychain::get(service, QStringLiteral("behind-lock"))), QStringLiteral("v"));
    }
};

int main(int argc, char **argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    // No window is needed, but the awaited keyring calls and the zero timers depend on an
    // application's event loop.
    QCoreApplication app(argc, argv);
    TstKeychain t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_keychain.moc"
