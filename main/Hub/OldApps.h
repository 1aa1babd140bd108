#pragma once
// The mail and screen tools' former separate apps, recognised only by exact identity: a running
// process of this user whose executable sits in an installed bundle (manifest.json in the folder
// above its bin/) with one of the two former identifiers, at a version below the last separate
// release. Never by process name.
#include <QList>
#include <QString>
#include <functional>

namespace Halvenor::OldApps {

struct Found {
    qint64 pid = 0;
    QString identifier;
    QString version;
};

inline const QString askedKey = QStringLiteral("hubAskedOldApps");

// The running old copies; `procRoot` is the process table (tests give their own).
QList<Found> find(const QString &procRoot = QStringLiteral("/proc"));
// Whether dotted version `a` is newer than `b`, as the updater compares them.
bool isNewer(const QString &a, const QString &b);

// Asks the user (true: quit them). Tests replace it; the app shows a modal alert.
extern std::function<bool()> ask;
// Asks one process to quit (an ordinary request).
extern std::function<void(qint64)> requestQuit;

// Once per user: when old copies run and the question was never asked, asks and quits them on
// yes. Returns whether the question was asked.
bool offer(const QString &procRoot = QStringLiteral("/proc"));

inline const QString message = QStringLiteral("Halvenor now has everything in one app");
inline const QString informative =
    QStringLiteral("Inkwren and Glintara are built into Halvenor, with all your settings. Quit the separate "
                   "apps so you don’t "
                   "see two of each in the tray? You can move the old apps to the Trash afterwards.");

} // namespace Halvenor::OldApps
