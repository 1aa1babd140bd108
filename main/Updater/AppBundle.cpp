/*
 * Derives the bundle folder from an executable's path and the reverse, by path arithmetic plus one
 * check for the manifest file.
 */
#include "main/Updater/AppBundle.h"

#include "main/Updater/BundleManifest.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace Halvenor::AppBundle {

std::optional<QString> forExecutable(const QString &executable) {
    const QFileInfo exe(executable);
    const QDir bin = exe.absoluteDir();
    if (bin.dirName() != QLatin1String("bin")) return std::nullopt;
    // Two steps up from the program: /opt/Halvenor/bin/halvenor gives /opt/Halvenor/bin, then
    // /opt/Halvenor.
    const QString bundle = QFileInfo(bin.absolutePath()).absolutePath();
    if (!QFileInfo(QDir(bundle).filePath(BundleManifest::fileName)).isFile()) return std::nullopt;
    return QDir::cleanPath(bundle);
}

std::optional<QString> running() {
    return forExecutable(QCoreApplication::applicationFilePath());
}

// Only builds the path; whether the program exists is for the caller to check.
QString executable(const QString &bundle) {
    return QDir(bundle).filePath(QStringLiteral("bin/halvenor"));
}

} // namespace Halvenor::AppBundle
