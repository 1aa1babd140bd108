/*
 * Checks calendar links and keeps one in the keyring. Pasted and stored text pass the same final
 * address test, while get() and set() agree that an empty link means no link.
 */
#include "CalendarKit/CalendarFeed/FeedLink.h"

#include "Platform/Keychain.h"
#include "Platform/Text.h"

namespace CalendarKit::FeedLink {

namespace {

std::optional<QUrl> webAddress(const QString &text) {
    // Strict mode refuses a malformed address instead of repairing it.
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().toLower() != u"https" || url.host().isEmpty()) return std::nullopt;
    return url;
}

} // namespace

std::optional<QUrl> normalize(const QString &pasted) {
    QString text = Platform::Text::trimAll(pasted);
    if (text.left(9).toLower() == u"webcal://") text.replace(0, 9, QStringLiteral("https://"));
    return webAddress(text);
}

std::optional<QUrl> parseStored(const QString &stored) {
    return webAddress(stored);
}

QCoro::Task<std::optional<QString>> get() {
    try {
        std::optional<QString> link = co_await Platform::Keychain::get(service, account);
        if (link && link->isEmpty()) link.reset(); // an empty item (another client's) is no link
        co_return link;
    } catch (const Platform::KeychainError &) {
        co_return std::nullopt;
    }
}

// A keyring error is not caught here, unlike in get(), so the caller learns that the change
// failed.
QCoro::Task<> set(std::optional<QString> link) {
    if (link && !link->isEmpty())
        co_await Platform::Keychain::set(service, account, *link);
    else
        co_await Platform::Keychain::remove(service, account);
}

} // namespace CalendarKit::FeedLink
