#pragma once
// The update feed document: {"apps": {"<app id>": {"version", "url", "sha256", "notes", "fixed",
// "added", "signature"}}}. Unknown members are ignored; optional members that are not text count as
// absent.
#include "main/Updater/UpdateRelease.h"

#include <QByteArray>
#include <QString>

namespace Halvenor::UpdateFeed {

inline const QString noEntry = QStringLiteral("There’s no update information for this app.");

// This app's entry. Throws UpdateError: the JSON parser's own sentence when the body is not JSON,
// `noEntry` when the entry is missing or malformed.
UpdateRelease parse(const QByteArray &body, const QString &appID);

} // namespace Halvenor::UpdateFeed
