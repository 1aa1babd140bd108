#include "Platform/Keychain.h"

#include "Platform/Sandbox.h"

#include <QCoreApplication>
#include <QCoroFuture>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QFuture>
#include <QHash>
#include <QMutex>
#include <QPromise>
#include <QStringDecoder>
#include <QThread>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <qt6keychain/keychain.h>

namespace Platform::Keychain {

namespace {

enum class Op { Get, Set, Remove };

struct Outcome {
    std::optional<QByteArray> data; // what a Get found; nullopt when there is no item
    std::optional<KeychainError> error;
};

using Done = std::function<void(const Outcome &)>;

const QString secretsName = QStringLiteral("org.freedesktop.secrets");

// QtKeychain answers OtherError for nearly everything, so whether the service is there at all is
// asked of the bus itself, after the fact.
bool secretServiceReachable() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface()) return false;
    if (bus.interface()->isServiceRegistered(secretsName)) return true;
    const QDBusReply<QStringList> activatable = bus.interface()->call(QStringLiteral("ListActivatableNames"));
    return activatable.isValid() && activatable.value().contains(secretsName);
}

// libsecret passes over locked items: a lookup in a locked keyring finds nothing and a delete
// deletes nothing, both without an error. Asked after such an answer, the service itself tells
// whether a matching item is there behind the lock. QtKeychain files its items under the attributes
// "server" (our service) and "user" (the account).
bool lockedItemExists(const QString &service, const QString &account) {
    static const bool registered = [] {
        qDBusRegisterMetaType<QMap<QString, QString>>();
        return true;
    }();
    Q_UNUSED(registered);
    QDBusMessage search = QDBusMessage::createMethodCall(
        secretsName, QStringLiteral("/org/freedesktop/secrets"),
        QStringLiteral("org.freedesktop.Secret.Service"), QStringLiteral("SearchItems"));
    search << QVariant::fromValue(
        QMap<QString, QString>{{QStringLiteral("server"), service}, {QStringLiteral("user"), account}});
    const QDBusMessage reply = QDBusConnection::sessionBus().call(search, QDBus::Block, 10000);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() < 2) return false;
    return !qdbus_cast<QList<QDBusObjectPath>>(reply.arguments().at(1)).isEmpty();
}

const QString lockedDetail = QStringLiteral("The keyring is locked.");

KeychainError classify(QKeychain::Error error, const QString &text) {
    switch (error) {
    case QKeychain::AccessDenied:
    case QKeychain::AccessDeniedByUser:
        return KeychainError(KeychainError::Kind::Denied, text);
    case QKeychain::NoBackendAvailable:
        return KeychainError(KeychainError::Kind::Unavailable, text);
    default:
        break;
    }
    if (!secretServiceReachable()) return KeychainError(KeychainError::Kind::Unavailable, text);
    return KeychainError(KeychainError::Kind::Failed, text);
}

// The keyring thread. QtKeychain's job queue is not thread-safe and libsecret answers on the main
// context of the thread that asked, so every job is made, run and finished on this one thread.
class Worker {
public:
    static Worker &instance() {
        static QMutex lock;
        QMutexLocker locker(&lock);
        static Worker *worker = nullptr;
        if (!worker) {
            worker = new Worker;
            // Stop the thread before the application object goes; the worker itself is left to the
            // end of the process so a late caller never meets a dangling pointer.
            qAddPostRoutine([] { instance().stop(); });
        }
        return *worker;
    }

    // done is called once, on the keyring thread, with what the job found.
    void run(Op op, const QString &service, const QString &account, const QString &value, Done done) {
        QMetaObject::invokeMethod(
            m_anchor, [=] { startJob(op, service, account, value, done); }, Qt::QueuedConnection);
    }

private:
    Worker() {
        m_thread.setObjectName(QStringLiteral("keyring"));
        m_anchor = new QObject;
        m_anchor->moveToThread(&m_thread);
        QObject::connect(&m_thread, &QThread::finished, m_anchor, &QObject::deleteLater);
        m_thread.start();
    }

    void stop() {
        m_thread.quit();
        m_thread.wait(3000);
    }

    static void startJob(Op op, const QString &service, const QString &account, const QString &value,
                         const Done &done) {
        QKeychain::Job *job = nullptr;
        switch (op) {
        case Op::Get:
            job = new QKeychain::ReadPasswordJob(service);
            break;
        case Op::Set: {
            auto *write = new QKeychain::WritePasswordJob(service);
            write->setTextData(value);
            job = write;
            break;
        }
        case Op::Remove:
            job = new QKeychain::DeletePasswordJob(service);
            break;
        }
        job->setAutoDelete(true);
        job->setInsecureFallback(false);
        job->setKey(account);
        QObject::connect(
            job, &QKeychain::Job::finished, job, [op, service, account, done](QKeychain::Job *finished) {
                Outcome outcome;
                const QKeychain::Error error = finished->error();
                if (error == QKeychain::NoError) {
                    if (op == Op::Get)
                        outcome.data = static_cast<QKeychain::ReadPasswordJob *>(finished)->binaryData();
                } else if (error != QKeychain::EntryNotFound || op == Op::Set) {
                    outcome.error = classify(error, finished->errorString());
                }
                if (!outcome.error && !outcome.data && op != Op::Set && lockedItemExists(service, account))
                    outcome.error = KeychainError(KeychainError::Kind::Denied, lockedDetail);
                done(outcome);
            });
        job->start();
    }

    QThread m_thread;
    QObject *m_anchor = nullptr;
};

// The sandbox's items, for this run only.
QMutex memoryLock;
QHash<QPair<QString, QString>, QByteArray> memory;

Outcome inMemory(Op op, const QString &service, const QString &account, const QString &value) {
    QMutexLocker locker(&memoryLock);
    const auto key = qMakePair(service, account);
    Outcome outcome;
    switch (op) {
    case Op::Get:
        if (memory.contains(key)) outcome.data = memory.value(key);
        break;
    case Op::Set:
        memory.insert(key, value.toUtf8());
        break;
    case Op::Remove:
        memory.remove(key);
        break;
    }
    return outcome;
}

// For a coroutine on the main thread: awaiting the future resumes it from the event loop, or at
// once when the keyring has answered before the await: callers must not count on either.
QFuture<Outcome> start(Op op, const QString &service, const QString &account, const QString &value = {}) {
    if (Sandbox::isOn()) return QtFuture::makeReadyFuture(inMemory(op, service, account, value));
    auto promise = std::make_shared<QPromise<Outcome>>();
    promise->start();
    QFuture<Outcome> future = promise->future();
    Worker::instance().run(op, service, account, value, [promise](const Outcome &outcome) {
        promise->addResult(outcome);
        promise->finish();
    });
    return future;
}

const QString mainThreadDetail =
    QStringLiteral("A blocking keyring call was made on the main thread; it must await the job instead.");

// For a worker thread: waits for the job, at most the time-out.
Outcome wait(Op op, const QString &service, const QString &account, const QString &value,
             std::chrono::milliseconds timeout) {
    const QCoreApplication *app = QCoreApplication::instance();
    if (app && QThread::currentThread() == app->thread()) {
        qWarning("%s", qPrintable(mainThreadDetail));
        return {std::nullopt, KeychainError(KeychainError::Kind::Failed, mainThreadDetail)};
    }
    if (Sandbox::isOn()) return inMemory(op, service, account, value);
    // Shared with the job, which may finish after this call has given up on it.
    struct Pending {
        std::mutex lock;
        std::condition_variable finished;
        std::optional<Outcome> outcome;
    };
    auto pending = std::make_shared<Pending>();
    Worker::instance().run(op, service, account, value, [pending](const Outcome &outcome) {
        std::lock_guard guard(pending->lock);
        pending->outcome = outcome;
        pending->finished.notify_all();
    });
    std::unique_lock guard(pending->lock);
    if (!pending->finished.wait_for(guard, timeout, [&] { return pending->outcome.has_value(); }))
        return {
            std::nullopt,
            KeychainError(KeychainError::Kind::TimedOut,
                          QStringLiteral("No answer from the keyring within %1 ms.").arg(timeout.count()))};
    return *pending->outcome;
}

std::optional<QString> text(const Outcome &outcome) {
    if (outcome.error) throw *outcome.error;
    if (!outcome.data) return std::nullopt;
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString decoded = utf8.decode(*outcome.data);
    if (utf8.hasError()) return std::nullopt;
    return decoded;
}

void check(const Outcome &outcome) {
    if (outcome.error) throw *outcome.error;
}

} // namespace

QCoro::Task<std::optional<QString>> get(QString service, QString account) {
    const Outcome outcome = co_await start(Op::Get, service, account);
    co_return text(outcome);
}

QCoro::Task<> set(QString service, QString account, QString value) {
    const Outcome outcome = co_await start(Op::Set, service, account, value);
    check(outcome);
}

QCoro::Task<> remove(QString service, QString account) {
    const Outcome outcome = co_await start(Op::Remove, service, account);
    check(outcome);
}

std::optional<QString> getBlocking(const QString &service, const QString &account,
                                   std::chrono::milliseconds timeout) {
    return text(wait(Op::Get, service, account, {}, timeout));
}

void setBlocking(const QString &service, const QString &account, const QString &value,
                 std::chrono::milliseconds timeout) {
    check(wait(Op::Set, service, account, value, timeout));
}

void removeBlocking(const QString &service, const QString &account, std::chrono::milliseconds timeout) {
    check(wait(Op::Remove, service, account, {}, timeout));
}

} // namespace Platform::Keychain
