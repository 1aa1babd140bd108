// Runs where no Secret Service can be reached: on a private bus that nobody serves secrets on (and
// that starts nothing on demand), or with no session bus at all.
#include "AwaitTask.h"
#include "EmailKit/Transport/Keychain.h"
#include "Platform/Keychain.h"
#include "Platform/Sandbox.h"
#include "ScreenKit/Core/Keychain.h"

#include <QCoroTask>
#include <QTest>
#include <cstdio>
#include <functional>

using namespace Platform;

namespace {
const QString service = QStringLiteral("com.halvenor.test");
}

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
        QTest::newRow("get, blocking") << std::function<void()>([] { Keychain::getBlocking(service, "a"); });
        QTest::newRow("set, blocking")
            << std::function<void()>([] { Keychain::setBlocking(service, "a", "v"); });
        QTest::newRow("remove, blocking")
            << std::function<void()>([] { Keychain::removeBlocking(service, "a"); });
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
        Keychain::setBlocking(service, QStringLiteral("claude-key"), QStringLiteral("sk-test"));
        QCOMPARE(awaitTask(Keychain::get(service, QStringLiteral("claude-key"))), QStringLiteral("sk-test"));
        Keychain::removeBlocking(service, QStringLiteral("claude-key"));
        QCOMPARE(Keychain::getBlocking(service, QStringLiteral("claude-key")), std::nullopt);
    }
};

int main(int argc, char **argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QCoreApplication app(argc, argv);
    TstKeychainUnavailable t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_keychain_unavailable.moc"
