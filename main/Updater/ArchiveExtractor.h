#pragma once
// Unpacks a release zip with libarchive into a folder. Only folders, regular files and symbolic
// links inside the archive's own top-level folder are written: an absolute path, a ".." part, a
// link that leaves its top-level folder (also by way of other links of the archive), a hard link
// or any other kind of entry refuses the whole archive, and so does going past the limits' total
// size or number of entries. Unix mode bits are kept (without set-id and sticky bits).
#include "main/Updater/UpdateLimits.h"

#include <QHash>
#include <QString>

namespace Halvenor::ArchiveExtractor {

// Extracts the zip read from the open file descriptor (from its current position) into `folder`,
// which must exist. Returns an empty text on success, else what went wrong (for logs and tests).
QString extract(int fd, const QString &folder, const UpdateLimits &limits = {});

// Whether a relative symbolic link stored at `entryPath` with `target` stays inside the entry's
// top-level folder when resolved as the system would, through the other `links` (entry path →
// target) on its way; both use '/'.
bool linkStaysInside(const QString &entryPath, const QString &target,
                     const QHash<QString, QString> &links = {});

} // namespace Halvenor::ArchiveExtractor
