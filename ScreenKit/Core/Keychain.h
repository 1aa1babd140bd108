#pragma once
// The screen tool's secrets in the user's keyring, under its own service name; today only the user's
// own Claude key under "claude-key". Unlike a silent keychain, a keyring that can't be reached or
// won't store the key throws Platform::KeychainError, whose description is the sentence to show: the
// settings window must not claim a key was saved when it wasn't.
//
// The Async forms are for the main thread: the caller awaits the keyring job, and nothing else runs
// inside the call. The plain forms block, for worker threads only: they give up after
// Platform::Keychain::blockingTimeout with KeychainError::Kind::TimedOut, and on the main thread
// they refuse at once (KeychainError::Kind::Failed) without asking the keyring.
#include "Platform/KeychainError.h"

#include <QCoroTask>
#include <QString>
#include <optional>

namespace ScreenKit::Keychain {

inline const QString service = QStringLiteral("com.halvenor.glintara");
inline const QString claudeKeyAccount = QStringLiteral("claude-key");

// Stores the value under the account, replacing what was there; the empty value removes the item.
void set(const QString &value, const QString &account);
// The stored text; nullopt when there is none (or it isn't valid UTF-8).
std::optional<QString> get(const QString &account);

QCoro::Task<> setAsync(QString value, QString account);
QCoro::Task<std::optional<QString>> getAsync(QString account);

} // namespace ScreenKit::Keychain
