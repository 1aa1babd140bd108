/*
 * Works out a tool's data folder from an environment variable or the user's data location. Only
 * dataFolder touches the disk.
 */
#include "Platform/DataFolder.h"

#include "Platform/Env.h"
#include "Platform/PrivateFile.h"

#include <QDir>
#include <QStandardPaths>

namespace Platform {

QString dataFolderPath(const char *envVar, const QString &appName) {
    // A relative path is resolved against the current folder at the time of the call, so the
    // result can change if the process changes folder.
    if (const auto v = Env::value(envVar))
        return v->isEmpty() ? QDir::currentPath() : QDir(*v).absolutePath();
    // GenericDataLocation is ~/.local/share; AppDataLocation would add our organisation name.
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QLatin1Char('/') + appName;
}

QString dataFolder(const char *envVar, const QString &appName) {
    const QString dir = dataFolderPath(envVar, appName);
    PrivateFile::makeFolder(dir);
    return dir;
}

} // namespace Platform
