/*
 * Adds the tool's service name to the keyring calls and turns storing an empty value into a
 * removal, in a blocking and an awaited form. Nothing is caught here, so keyring errors reach the
 * caller.
 */
#include "ScreenKit/Core/Keychain.h"

#include "Platform/Keychain.h"

namespace ScreenKit::Keychain {

void set(const QString &value, const QString &account) {
    if (value.isEmpty())
        Platform::Keychain::removeBlocking(service, account);
    else
        Platform::Keychain::setBlocking(service, account, value);
}

std::optional<QString> get(const QString &account) {
    return Platform::Keychain::getBlocking(service, account);
}

// Value and account are taken by value so they outlive the wait for the keyring job.
QCoro::Task<> setAsync(QString value, QString account) {
    if (value.isEmpty())
        co_await Platform::Keychain::remove(service, account);
    else
        co_await Platform::Keychain::set(service, account, value);
}

QCoro::Task<std::optional<QString>> getAsync(QString account) {
    co_return co_await Platform::Keychain::get(service, account);
}

} // namespace ScreenKit::Keychain
