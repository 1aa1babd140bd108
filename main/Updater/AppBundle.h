#pragma once
// Where the running app is installed: the folder above its executable's bin/ when that folder holds
// a manifest. A run from the build tree has no bundle.
#include <QString>
#include <optional>

namespace Halvenor::AppBundle {

// The bundle folder for an executable path, or nullopt.
std::optional<QString> forExecutable(const QString &executable);
// The running process's bundle.
std::optional<QString> running();
// The program inside a bundle folder.
QString executable(const QString &bundle);

} // namespace Halvenor::AppBundle
