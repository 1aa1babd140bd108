/*
 * Finds running copies of the former apps through the process table and offers, once, to quit
 * them. offer() drives it: find() collects the matches, ask() puts the question, and requestQuit()
 * is called for each match on a yes.
 */
#include "main/Hub/OldApps.h"

#include "Platform/Defaults.h"
#include "main/Updater/AppBundle.h"
#include "main/Updater/BundleManifest.h"
#include "main/Updater/Updater.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <csignal>
#include <sys/types.h>

namespace Halvenor::OldApps {

namespace {

struct Former {
    QString identifier;
    QString threshold;
};

// Each threshold is exclusive: 1.2.3 of the first app is reported, 1.2.4 is not.
const QList<Former> formers = {
    {QStringLiteral("com.halvenor.inkwren"), QStringLiteral("1.2.4")},
    {QStringLiteral("com.halvenor.glintara"), QStringLiteral("1.1.3")},
};

} // namespace

std::function<bool()> ask = [] {
    QMessageBox box;
    box.setText(message);
    box.setInformativeText(informative);
    QPushButton *quit = box.addButton(QStringLiteral("Quit the Separate Apps"), QMessageBox::AcceptRole);
    box.addButton(QStringLiteral("Not Now"), QMessageBox::RejectRole);
    box.setDefaultButton(quit);
    box.exec();
    // Only the quit button counts as yes; dismissing the box with Escape does not.
    return box.clickedButton() == quit;
};

// SIGTERM can be handled by the receiving process, so it may close down in order; the result of
// kill() is not looked at.
std::function<void(qint64)> requestQuit = [](qint64 pid) { ::kill(static_cast<pid_t>(pid), SIGTERM); };

bool isNewer(const QString &a, const QString &b) {
    return Updater::isNewer(a, b);
}

QList<Found> find(const QString &procRoot) {
    QList<Found> out;
    const QDir proc(procRoot);
    for (const QString &entry : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool numeric = false;
        const qint64 pid = entry.toLongLong(&numeric);
        // The process table also holds entries that are not processes; only numeric names are
        // pids.
        if (!numeric) continue;
        const QString exe = QFileInfo(proc.filePath(entry + QStringLiteral("/exe"))).symLinkTarget();
        // The link cannot be read for processes this user may not inspect, and those are skipped.
        if (exe.isEmpty()) continue;
        const std::optional<QString> bundle = AppBundle::forExecutable(exe);
        if (!bundle) continue;
        const std::optional<BundleManifest> manifest = BundleManifest::read(*bundle);
        if (!manifest || !manifest->identifier) continue;
        for (const Former &former : formers) {
            if (*manifest->identifier != former.identifier) continue;
            // A manifest without a version counts as "0", which is below both thresholds.
            const QString version = manifest->version.value_or(QStringLiteral("0"));
            if (isNewer(former.threshold, version)) out.append({pid, former.identifier, version});
        }
    }
    return out;
}

bool offer(const QString &procRoot) {
    const QList<Found> found = find(procRoot);
    if (found.isEmpty()) return false;
    if (Platform::Defaults::boolValue(askedKey).value_or(false)) return false;
    // Stored before asking, so a "Not Now" or an exit during the dialog still uses up the one
    // question. Finding no old copies returns earlier and leaves it unused.
    Platform::Defaults::setValue(askedKey, true);
    if (!ask()) return true;
    for (const Found &f : found)
        requestQuit(f.pid);
    return true;
}

} // namespace Halvenor::OldApps
