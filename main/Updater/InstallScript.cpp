/*
 * Composes the shell scripts and the argument lists that start them. Everything variable reaches a
 * script as a positional argument, so paths are never parsed as shell text. The log path is worked
 * out twice, in the script and in C++, and both must follow the same rule.
 */
#include "main/Updater/InstallScript.h"

#include <QDir>

namespace Halvenor::InstallScript {

namespace {

// Waits up to 30 s for the app's process to end, then goes on regardless.
const char *const waitForApp =
    R"sh(i=0; while kill -0 "$pid" 2>/dev/null && [ $i -lt 300 ]; do sleep 0.1; i=$((i+1)); done)sh";

} // namespace

// The variable `how` carries the outcome from step to step. It starts as "renames"; the helper's
// exit code 0 makes it "exchanged", 3 leaves it for the two renames, and any other code makes it
// "none". The renames go through "aside" to "renamed", or put the backup back and end at "none".
// The cleanup removes the whole parent folder of $new whatever the outcome, so the new bundle must
// lie in a folder of its own. Reopening doesn't depend on `how`: after a failed swap the old app
// starts again.
QStringList installSteps() {
    return {
        QStringLiteral(R"sh(pid="$1"; old="$2"; new="$3"; relaunch="$4"; backup="$old.updating-$$")sh"),
        QStringLiteral(R"sh(exec >>"${XDG_RUNTIME_DIR:-${TMPDIR:-/tmp}}/halvenor-update.log" 2>&1)sh"),
        QStringLiteral(R"sh(echo "$(date): updating $old")sh"),
        QString::fromLatin1(waitForApp),
        // At every moment of a one-step swap a whole app is at $old.
        QStringLiteral(
            R"sh(how=renames; swap="$old/libexec/halvenor-exchange"; if [ -x "$swap" ]; then )sh"
            R"sh("$swap" "$old" "$new"; case $? in 0) how=exchanged;; 3) ;; *) how=none;; esac; fi)sh"),
        QStringLiteral(
            R"sh(if [ "$how" = renames ]; then )sh"
            R"sh(if [ -d "$new" ] && mv -T -- "$old" "$backup"; then how=aside; else how=none; fi; fi)sh"),
        QStringLiteral(R"sh(if [ "$how" = aside ]; then if mv -T -- "$new" "$old"; then how=renamed; )sh"
                       R"sh(else mv -T -- "$backup" "$old"; how=none; fi; fi)sh"),
        QStringLiteral(R"sh(if [ "$how" = renamed ]; then rm -rf -- "$backup"; fi)sh"),
        QStringLiteral(R"sh(echo "swap: $how"; rm -rf -- "$(dirname -- "$new")")sh"),
        QStringLiteral(
            R"sh(if [ "$relaunch" = 1 ]; then sleep 0.5; [ -x "$old/bin/halvenor" ] && )sh"
            R"sh(setsid -f "$old/bin/halvenor" </dev/null >/dev/null 2>&1 && echo "reopened"; fi)sh"),
    };
}

QString install() {
    return installSteps().join(QLatin1Char('\n'));
}

QString move() {
    const QStringList lines = {
        QStringLiteral(R"sh(pid="$1"; app="$2")sh"),
        QString::fromLatin1(waitForApp),
        QStringLiteral(R"sh(setsid -f "$app/bin/halvenor" </dev/null >/dev/null 2>&1)sh"),
    };
    return lines.join(QLatin1Char('\n'));
}

// With sh -c, the argument after the script becomes $0, so the name stands there and the process
// id is $1. The order must match the script's first line.
QStringList installArguments(qint64 pid, const QString &oldBundle, const QString &newBundle, bool relaunch) {
    return {QStringLiteral("-c"),
            install(),
            QStringLiteral("hvn-update"),
            QString::number(pid),
            oldBundle,
            newBundle,
            relaunch ? QStringLiteral("1") : QStringLiteral("0")};
}

QStringList moveArguments(qint64 pid, const QString &bundle) {
    return {QStringLiteral("-c"), move(), QStringLiteral("hvn-move"), QString::number(pid), bundle};
}

QProcessEnvironment environment(const QProcessEnvironment &from) {
    QProcessEnvironment env = from;
    for (const QString &name : from.keys())
        if (name.startsWith(QLatin1String("HVN_UPDATE"))) env.remove(name);
    return env;
}

QString logPath(const QProcessEnvironment &env) {
    QString dir = env.value(QStringLiteral("XDG_RUNTIME_DIR"));
    // An empty variable counts as unset, like ":-" in the script's own log line.
    if (dir.isEmpty()) dir = env.value(QStringLiteral("TMPDIR"));
    if (dir.isEmpty()) dir = QStringLiteral("/tmp");
    return QDir(dir).filePath(QStringLiteral("halvenor-update.log"));
}

} // namespace Halvenor::InstallScript
