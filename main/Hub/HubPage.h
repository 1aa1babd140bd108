#pragma once
#include <QList>
#include <QString>
#include <optional>

namespace Halvenor {

// The hub window's pages, in the order the Go menu and the sidebar list them.
enum class HubPage { home, calendar, email, screen, settings };

QString id(HubPage page);                                 // also the raw value
std::optional<HubPage> hubPageFromId(const QString &raw); // exact, case-sensitive
QString title(HubPage page);
QString icon(HubPage page);
// The screen tool's blurb names its default shortcut; ScreenToolLink::blurb names the chosen one.
QString blurb(HubPage page);
// The screen tool's blurb for a shortcut written as keys ("Ctrl+Alt+S"), or for none (empty).
QString screenBlurb(const QString &keys);
QList<HubPage> allHubPages();

} // namespace Halvenor
