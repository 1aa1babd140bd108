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
QString blurb(HubPage page);
QList<HubPage> allHubPages();

} // namespace Halvenor
