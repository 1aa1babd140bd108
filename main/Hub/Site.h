#pragma once
// The maker's web site: every link is built from one base address (a build setting).
#include <QString>
#include <QUrl>

namespace Halvenor::Site {

QString base(); // "https://halvenor.app"
QString host(); // "halvenor.app"
QUrl url(const QString &path = {});
// Opens a page in the default browser; nothing is reported when it can't.
void open(const QString &path = {});

inline const QString contact = QStringLiteral("/contact");
inline const QString terms = QStringLiteral("/terms");
inline const QString privacy = QStringLiteral("/privacy");
inline const QString download = QStringLiteral("/download.html");
inline const QString glintaraHelp = QStringLiteral("/glintara.html#how-to-use");
inline const QString updatesFeed = QStringLiteral("/updates.json");

} // namespace Halvenor::Site
