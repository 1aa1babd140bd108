/*
 * Passes each call to the platform keychain with the mail tool's service name filled in, so
 * callers give just the account name.
 */
#include "EmailKit/Transport/Keychain.h"

#include "Platform/Keychain.h"

namespace EmailKit::Keychain {

void set(const QString &value, const QString &account) {
    Platform::Keychain::setBlocking(service, account, value);
}

std::optional<QString> get(const QString &account) {
    return Platform::Keychain::getBlocking(service, account);
}

void remove(const QString &account) {
    Platform::Keychain::removeBlocking(service, account);
}

// Both strings are taken by value so that the coroutine owns them while it waits.
QCoro::Task<> setAsync(QString value, QString account) {
    co_await Platform::Keychain::set(service, account, value);
}

QCoro::Task<std::optional<QString>> getAsync(QString account) {
    co_return co_await Platform::Keychain::get(service, account);
}

QCoro::Task<> removeAsync(QString account) {
    co_await Platform::Keychain::remove(service, account);
}

} // namespace EmailKit::Keychain
