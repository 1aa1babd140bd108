// Runs where no Secret Service can be reached: on a private bus that nobody serves secrets on (and
// that starts nothing on demand), or with no session bus at all.
#include "AwaitTask.h"
#include "EmailKit/Transport/Keychain.h"
#include "OnWorkerThread.h"
#include "Platform/Keychain.h"
#include "Platform/Sandbox.h"
#include "ScreenKit/Core/Keychain.h"

#include <QCoroTask>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <cstdio>
#include <functional>
#include <memory>

using namespace Platform;

namespace {

const QString service = QStringLiteral("com.halvenor.test");

// Takes every call to any of its objects and never replies.
class SilentService : public QDBusVirtualObject {
public:
    QString introspect(const QString &) const override { return {}; }
    bool handleMessage(const QDBusMessage &message, const QDBusConnection &) override {
        message.setDelayedReply(true);
        ++calls;
        return true;
    }
    std::atomic<int> calls{0};
};

struct Awaiting {
    bool finished = false;
};

// Owns what it reports to, so it may end after the test that started it.
QCoro::Task<> awaitRead(std::shared_ptr<Awaiting> state) {
    try {
        co_await Keychain::get(service, QStringLiteral("b"));
    } catch (const KeychainError &) {
    }
    state->finished = true;
}

} // namespace

class TstKeychainUnavailable : public QObject {
    Q_OBJECT
private slots:
    void init() { Sandbox::setOn(false); }

    void everyOperationFails_data() {
        QTest::addColumn<std::function<void()>>("operation");
        QTest::newRow("get") << std::function<void()>([] { awaitTask(Keychain::get(service, "a")); });
        QTest::newRow("set") << std::function<void()>([] { awaitTask(Keychain::set(service, "a", "v")); });
        QTest::newRow("set empty") << std::function<void()>(
            [] { awaitTask(Keychain::set(service, "a", "")); });
        QTest::newRow("remove") << std::function<void()>([] { awaitTask(Keychain::remove(service, "a")); });
        QTest::newRow("get, blocking")
            << std::function<void()>([] { onWorkerThread([] { Keychain::getBlocking(service, "a"); }); });
        QTest::newRow("set, blocking") << std::function<void()>(
            [] { onWorkerThread([] { Keychain::setBlocking(service, "a", "v"); }); });
        QTest::newRow("remove, blocking")
            << std::function<void()>([] { onWorkerThread([] { Keychain::removeBlocking(service, "a"); }); });
    }
    void everyOperationFails() {
        QFETCH(std::function<void()>, operation);
        try {
            operation();
            QFAIL("the operation claimed success without a keyring");
        } catch (const KeychainError &e) {
            QCOMPARE(e.kind(), KeychainError::Kind::Unavailable);
            QVERIFY(!e.detail().isEmpty());
            QVERIFY(e.description().startsWith(QStringLiteral("Your keyring isn’t available.")));
        }
    }

    void sandboxNeedsNoKeyring() {
        Sandbox::setOn(true);
        onWorkerThread(
            [] { Keychain::setBlocking(service, QStringLiteral("claude-key"), QStringLiteral("sk-test")); });
        QCOMPARE(awaitTask(Keychain::get(service, QStringLiteral("claude-key"))), QStringLiteral("sk-test"));
        awaitTask(Keychain::remove(service, QStringLiteral("claude-key")));
        QCOMPARE(onWorkerThread([] { return Keychain::getBlocking(service, QStringLiteral("claude-key")); }),
                 std::nullopt);
    }

    // A Secret Service that takes every call and never answers, like one whose unlock prompt was
    // left open. Last: the keyring's jobs stay unanswered until the bus gives up on them.
    void aKeyringThatNeverAnswers() {
        Sandbox::setOn(false);
        if (!QDBusConnection::sessionBus().isConnected()) QSKIP("no session bus");
        SilentService silent;
        QDBusConnection bus =
            QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("silent"));
        QVERIFY(bus.registerVirtualObject(QStringLiteral("/"), &silent, QDBusConnection::SubPath));
        QVERIFY(bus.registerService(QStringLiteral("org.freedesktop.secrets")));

        // Background work gives up after its time-out, with a sentence to show.
        QElapsedTimer clock;
        clock.start();
        try {
            onWorkerThread(
                [] { Keychain::getBlocking(service, QStringLiteral("a"), std::chrono::milliseconds(400)); });
            QFAIL("a keyring that never answered gave an answer");
        } catch (const KeychainError &e) {
            QCOMPARE(e.kind(), KeychainError::Kind::TimedOut);
            QCOMPARE(e.description(),
                     QStringLiteral("Your keyring didn’t answer in time. If it asked for your "
                                    "password, unlock it and try again."));
        }
        QVERIFY2(clock.elapsed() >= 350 && clock.elapsed() < 3000,
                 qPrintable(QString::number(clock.elapsed())));
        // The calls reach the service's object through the main thread's events.
        QTRY_VERIFY(silent.calls > 0);

        // The main thread awaits without blocking: its events go on, and the task stays open.
        const auto state = std::make_shared<Awaiting>();
        QCoro::Task<> running = awaitRead(state);
        int ticks = 0;
        QTimer ticker;
        connect(&ticker, &QTimer::timeout, this, [&] { ++ticks; });
        ticker.start(20);
        QTest::qWait(500);
        QVERIFY2(ticks >= 10, qPrintable(QString::number(ticks)));
        QVERIFY(!state->finished);
        // The unanswered jobs end on the bus's own time-out, after this test.
        QDBusConnection::disconnectFromBus(QStringLiteral("silent"));
    }
};

int main(int argc, char **argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QCoreApplication app(argc, argv);
    TstKeychainUnavailable t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_keychain_unavailable.moc"
