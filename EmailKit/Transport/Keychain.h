#pragma once
// The mail tool's secrets in the user's keyring, all under one service: each password account's app
// password ("account-" + account UUID), each Outlook account's token set as JSON ("oauth-" + UUID) and
// the user's Claude key ("claude-key").
//
// A keyring that can't be reached, or that refuses, throws Platform::KeychainError (its description is
// the sentence to show) instead of leaving a secret silently unsaved: an account must not be added
// when its password didn't reach the keyring. A missing item is no error: get gives nullopt.
//
// The Async forms are for the main thread: the caller awaits the keyring job, and nothing else runs
// inside the call. The plain forms block, for background work on worker threads only: they give up
// after Platform::Keychain::blockingTimeout with KeychainError::Kind::TimedOut, and on the main
// thread they refuse at once (KeychainError::Kind::Failed) without asking the keyring.
#include "Platform/KeychainError.h"

#include <QCoroTask>
#include <QString>
#include <optional>

namespace EmailKit::Keychain {

inline const QString service = QStringLiteral("com.halvenor.inkwren");

// Stores the text (the empty text too), replacing an earlier item of the same account name.
void set(const QString &value, const QString &account);
// The stored text (empty stays empty); nullopt when there is no item or its bytes aren't UTF-8.
std::optional<QString> get(const QString &account);
// Removes the item; a name never stored is no error.
void remove(const QString &account);

QCoro::Task<> setAsync(QString value, QString account);
QCoro::Task<std::optional<QString>> getAsync(QString account);
QCoro::Task<> removeAsync(QString account);

} // namespace EmailKit::Keychain
