#pragma once
// Links that come from someone else's screen or from a model's answer. Only web pages and plain mail
// addresses are ever offered or opened: a mailto loses everything but the address (no attach=, no
// prefilled body), other schemes are refused.
#include <QUrl>
#include <optional>

namespace Platform::SafeLink {

// http or https, or mailto with one plain address (reduced to that address); else nullopt.
std::optional<QUrl> sanitize(const QUrl &url);
// The bare address of a mailto link, as sanitize() leaves it; empty for anything else.
QString mailAddress(const QUrl &url);
// Opens the sanitized link with the desktop's handler; false when it was refused or could not open.
bool open(const QUrl &url);

} // namespace Platform::SafeLink
