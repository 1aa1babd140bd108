#pragma once
// The student's calendar export link: checking a pasted link, and keeping it in the keyring.
#include <QCoroTask>
#include <QString>
#include <QUrl>
#include <optional>

namespace CalendarKit::FeedLink {

inline const QString service = QStringLiteral("com.halvenor.bellquill.schoology");
inline const QString account = QStringLiteral("calendar-link");

// Trimmed, "webcal://" (any case) read as "https://"; nullopt unless it is an https address with
// a host.
std::optional<QUrl> normalize(const QString &pasted);
// A stored link we are willing to download: https with a host, as normalize would give.
std::optional<QUrl> parseStored(const QString &stored);

// The stored link; nullopt when there is none or the keyring can't be asked (silently). Awaited
// on the main thread: nothing else runs inside the call.
QCoro::Task<std::optional<QString>> get();
// Stores the link, replacing an earlier one, or removes it when absent or empty. Throws
// Platform::KeychainError when the keyring did not take the change; an earlier link then stays.
QCoro::Task<> set(std::optional<QString> link);

} // namespace CalendarKit::FeedLink
