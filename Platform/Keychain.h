#pragma once
// Generic passwords kept by service and account name in the user's keyring, over the Secret Service
// (GNOME Keyring, KWallet, KeePassXC…). There is never a plaintext fallback: when the keyring can't be
// reached the operation fails with KeychainError. With the sandbox on (Platform/Sandbox.h) the items
// live in memory for the run instead and the keyring is never touched.
//
// Every job runs on one keyring thread of its own, one after another, so callers may start them from
// any thread. Two forms of each operation:
// - The coroutine forms are for the main thread: the caller awaits the job and the event loop goes on
//   as before, with no local loop that could run timers, clicks or window closes inside the call. They
//   wait as long as the keyring takes, an unlock prompt included.
// - The blocking forms are for worker threads (background work): they wait at most the time-out and
//   then fail with KeychainError::Kind::TimedOut, so an unlock prompt left open can't hold a worker
//   for good. On the main thread they refuse at once (KeychainError::Kind::Failed) without asking the
//   keyring: the main thread must never block on it.
#include "Platform/KeychainError.h"

#include <QCoroTask>
#include <QString>
#include <chrono>
#include <optional>

namespace Platform::Keychain {

// How long a blocking form waits: time enough to type a password into an unlock prompt.
inline constexpr std::chrono::milliseconds blockingTimeout{std::chrono::seconds(60)};

// The stored text; nullopt when there is no such item or its bytes are not valid UTF-8.
// Throws KeychainError when the keyring can't be asked.
QCoro::Task<std::optional<QString>> get(QString service, QString account);
// Stores the text (the empty text too), replacing an earlier item of the same name.
// Throws KeychainError when it wasn't stored.
QCoro::Task<> set(QString service, QString account, QString value);
// Removes the item; a missing item is no error. Throws KeychainError when it may still be there.
QCoro::Task<> remove(QString service, QString account);

// Worker threads only; the same results and errors, and KeychainError::Kind::TimedOut when the
// keyring hasn't answered within the time-out (the job itself may still finish later).
std::optional<QString> getBlocking(const QString &service, const QString &account,
                                   std::chrono::milliseconds timeout = blockingTimeout);
void setBlocking(const QString &service, const QString &account, const QString &value,
                 std::chrono::milliseconds timeout = blockingTimeout);
void removeBlocking(const QString &service, const QString &account,
                    std::chrono::milliseconds timeout = blockingTimeout);

} // namespace Platform::Keychain
