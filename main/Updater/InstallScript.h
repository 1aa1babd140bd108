#pragma once
// The two small sh scripts that outlive the app: the install script swaps the unpacked bundle in
// once the app's process has ended, the move script reopens a copy in the apps folder. The swap is
// one step (libexec/halvenor-exchange) where the file system allows it, else two renames through a
// backup "<old>.updating-<pid>" that the app's next start puts back if the script dies between them.
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace Halvenor::InstallScript {

// sh -c <install> hvn-update <pid> <old bundle> <new bundle> <1|0>
QString install();
// The install script's steps, one line each, in order (install() is them joined).
QStringList installSteps();
// sh -c <move> hvn-move <pid> <bundle>
QString move();

QStringList installArguments(qint64 pid, const QString &oldBundle, const QString &newBundle, bool relaunch);
QStringList moveArguments(qint64 pid, const QString &bundle);

// The environment without any variable whose name begins with "HVN_UPDATE".
QProcessEnvironment environment(const QProcessEnvironment &from = QProcessEnvironment::systemEnvironment());

// Where the install script appends its log: $XDG_RUNTIME_DIR, else $TMPDIR, else /tmp.
QString logPath(const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment());

} // namespace Halvenor::InstallScript
