/*
 * Repairs first and cleans up second. Backups whose script no longer runs are collected, one of
 * them is renamed back if the app folder is missing, and only then are the remaining backups and
 * the unpack folders removed. If nothing can be put back, tidy() stops before removing anything,
 * since a leftover may be the last copy.
 */
#include "main/Updater/Leftovers.h"

#include "main/Updater/AppBundle.h"
#include "main/Updater/BundleManifest.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <sys/stat.h>

namespace Halvenor::Leftovers {

namespace {

// lstat doesn't follow links, so even a dangling symlink at the app's path counts as present and
// no backup is moved there.
bool present(const QString &path) {
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

bool alive(qint64 pid) {
    // Signal 0 only tests for the process, and EPERM means it exists but belongs to someone else.
    // Zero and negative ids would address process groups, and larger values would be cut by the
    // cast to pid_t.
    return pid > 0 && pid <= INT_MAX && (::kill(pid_t(pid), 0) == 0 || errno == EPERM);
}

// A backup qualifies only with a manifest that states a version and with its program file in
// place.
bool whole(const QString &folder) {
    const auto m = BundleManifest::read(folder);
    return m && m->version && QFileInfo(AppBundle::executable(folder)).isFile();
}

// Renamed first, then removed: an install script that still counts on the folder finds it gone as
// a whole, never half.
void remove(QDir parent, const QString &entry, const QString &removingPrefix) {
    QString path = parent.filePath(entry);
    if (!entry.startsWith(removingPrefix)) {
        const QString aside =
            parent.filePath(removingPrefix + QUuid::createUuid().toString(QUuid::WithoutBraces).left(8));
        // If the rename fails, the folder is left untouched and a later start can try again.
        if (!parent.rename(entry, QFileInfo(aside).fileName())) return;
        path = aside;
    }
    QDir(path).removeRecursively();
}

} // namespace

void tidy(const QString &appFolder) {
    // cleanPath drops a trailing slash, without which fileName() would be empty. For the root
    // folder it stays empty, and tidy() does nothing.
    const QFileInfo info(QDir::cleanPath(appFolder));
    QDir parent = info.absoluteDir();
    const QString name = info.fileName();
    if (name.isEmpty() || !parent.exists()) return;
    const QDir::Filters folders = QDir::Dirs | QDir::Hidden | QDir::NoSymLinks | QDir::NoDotAndDotDot;

    const QString backupPrefix = name + QStringLiteral(".updating-");
    QFileInfoList backups;
    for (const QFileInfo &b : parent.entryInfoList({backupPrefix + QLatin1Char('*')}, folders)) {
        bool number = false;
        // "Halvenor.updating-4711" gives 4711, the id of the install script's shell rather than
        // the app's. A name with anything but a number there is left alone.
        const qint64 pid = b.fileName().mid(backupPrefix.size()).toLongLong(&number);
        // A script still at work finishes or restores by itself.
        if (number && !alive(pid)) backups << b;
    }

    if (!present(info.absoluteFilePath())) {
        // Newest first, so the most recent backup that is whole wins.
        std::sort(backups.begin(), backups.end(),
                  [](const QFileInfo &a, const QFileInfo &b) { return a.lastModified() > b.lastModified(); });
        const auto back = std::find_if(backups.begin(), backups.end(),
                                       [](const QFileInfo &b) { return whole(b.absoluteFilePath()); });
        if (back == backups.end() || !parent.rename(back->fileName(), name)) return;
        // This one is the app folder again and must not be among the backups removed below.
        backups.erase(back);
    }

    const QString removingPrefix = QLatin1Char('.') + name + QStringLiteral("-removing-");
    for (const QFileInfo &b : backups)
        remove(parent, b.fileName(), removingPrefix);
    // The second pattern picks up folders that an earlier run had renamed but not finished
    // deleting.
    for (const QString &entry : parent.entryList(
             {QLatin1Char('.') + name + QStringLiteral("-update-*"), removingPrefix + QLatin1Char('*')},
             folders))
        remove(parent, entry, removingPrefix);
}

} // namespace Halvenor::Leftovers
