#include "Platform/DataFolder.h"

#include "Platform/Env.h"

#include <QDir>
#include <QStandardPaths>

namespace Platform {

QString dataFolder(const char *envVar, const QString &appName) {
    QString dir;
    if (auto v = Env::value(envVar); v && !v->isEmpty()) {
        dir = *v;
    } else {
        // GenericDataLocation is ~/.local/share; AppDataLocation would add our organisation name.
        dir = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QLatin1Char('/') +
              appName;
    }
    QDir().mkpath(dir);
    return QDir(dir).absolutePath();
}

} // namespace Platform
