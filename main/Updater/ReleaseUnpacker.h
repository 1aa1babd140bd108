#pragma once
// Checks a downloaded release archive and unpacks it beside the installed app. In order: the
// feed's checksum when it gives one, the maker's signature, a fresh folder on the app's own file
// system, a safe extraction, and the unpacked app's identifier and version. The archive is deleted
// whatever the outcome.
#include "main/Updater/UpdateLimits.h"
#include "main/Updater/UpdateRelease.h"
#include "main/Updater/UpdateResult.h"

#include <QByteArray>
#include <QString>

namespace Halvenor::ReleaseUnpacker {

inline const QString damaged = QStringLiteral("The download was damaged. Please try again.");
inline const QString wrongApp = QStringLiteral("The download wasn’t the right app. Please try again later.");
inline const QString notSigned =
    QStringLiteral("The download wasn’t signed by Halvenor, so it wasn’t installed.");
inline const QString noRoom = QStringLiteral("Couldn’t make room for the new version.");

// Blocking; run it off the main thread. `target` is the installed bundle folder; on success the
// result's path is the unpacked bundle and its folder the fresh folder made for it.
UpdateResult unpack(const QString &zip, const UpdateRelease &release, const QString &bundleID,
                    const QString &target, const QByteArray &publicKey, const UpdateLimits &limits = {});

// A new empty folder beside `target` (same file system), or empty text when none can be made.
QString makeFreshFolder(const QString &target);

} // namespace Halvenor::ReleaseUnpacker
