#pragma once
#include <QString>

namespace Platform {

// The folder a tool keeps its data file in: the folder the environment variable names when it
// is set (an empty value is the current folder), else <user data location>/<appName>
// (e.g. ~/.local/share/Bellquill). Nothing is created.
QString dataFolderPath(const char *envVar, const QString &appName);
// The same folder, created when missing (private, as PrivateFile::makeFolder makes it).
QString dataFolder(const char *envVar, const QString &appName);

} // namespace Platform
