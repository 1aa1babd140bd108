#pragma once
// Generic passwords kept by service and account name in the user's keyring, over the Secret Service
// (GNOME Keyring, KWallet, KeePassXC…). There is never a plaintext fallback: when the keyring can't be
// reached the operation fails with KeychainError. With the sandbox on (Platform/Sandbox.h) the items
// live in memory for the run instead and the keyring is never touched.
//
// Every job runs on one keyring thread of its own, one after another, so callers may start them from
// any thread. The coroutine forms are for the main thread. The blocking forms wait for the job: on the
// main thread in a local event loop (other events, timers and painting go on meanwhile, so the caller
// must expect re-entry), on any other thread by simply blocking.
#include "Platform/KeychainError.h"

#include <QCoroTask>
#include <QString>
#include <optional>

namespace Platform::Keychain {

// The stored text; nullopt when there is no such item or its bytes are not valid UTF-8.
// Throws KeychainError when the keyring can't be asked.
QCoro::Task<std::optional<QString>> get(QString service, QString account);
// Stores the text (the empty text too), replacing an earlier item of the same name.
// Throws KeychainError when it wasn't stored.
QCoro::Task<> set(QString service, QString account, QString value);
// Removes the item; a missing item is no error. Throws KeychainError when it may still be there.
QCoro::Task<> remove(QString service, QString account);

std::optional<QString> getBlocking(const QString &service, const QString &account);
void setBlocking(const QString &service, const QString &account, const QString &value);
void removeBlocking(const QString &service, const QString &account);

} // namespace Platform::Keychain
