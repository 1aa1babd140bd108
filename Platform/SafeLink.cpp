/*
 * Reduces a link to a form that may be opened, or refuses it. open() passes on only what
 * sanitize() returns, and sanitize() rebuilds a mail link from the address that mailAddress()
 * accepts.
 */
#include "Platform/SafeLink.h"

#include <QDesktopServices>
#include <QRegularExpression>

namespace Platform::SafeLink {

QString mailAddress(const QUrl &url) {
    if (url.scheme() != QLatin1String("mailto")) return {};
    static const QRegularExpression address(
        QStringLiteral(R"(^[A-Za-z0-9._%+\-]+@[A-Za-z0-9\-]+(\.[A-Za-z0-9\-]+)+$)"));
    const QString path = url.path(QUrl::FullyDecoded);
    return address.match(path).hasMatch() ? path : QString();
}

std::optional<QUrl> sanitize(const QUrl &url) {
    if (!url.isValid()) return std::nullopt;
    const QString scheme = url.scheme();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https")) return url;
    const QString address = mailAddress(url);
    if (address.isEmpty()) return std::nullopt;
    return QUrl(QStringLiteral("mailto:") + address);
}

bool open(const QUrl &url) {
    const std::optional<QUrl> safe = sanitize(url);
    return safe && QDesktopServices::openUrl(*safe);
}

} // namespace Platform::SafeLink
