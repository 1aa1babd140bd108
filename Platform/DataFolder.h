#pragma once
#include <QString>

namespace Platform {

// The folder a tool keeps its data file in: the folder the environment variable names,
// else <user data location>/<appName> (e.g. ~/.local/share/Bellquill). The folder is
// created when missing.
QString dataFolder(const char *envVar, const QString &appName);

} // namespace Platform
