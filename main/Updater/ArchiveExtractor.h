#pragma once
// Unpacks a release zip with libarchive into a folder. Only folders, regular files and symbolic
// links inside the archive's own top-level folder are written: an absolute path, a ".." part, a
// link whose target leaves its top-level folder, a hard link or any other kind of entry refuses
// the whole archive. Unix mode bits are kept (without set-id and sticky bits).
#include <QString>

namespace Halvenor::ArchiveExtractor {

// Extracts the zip read from the open file descriptor (from its current position) into `folder`,
// which must exist. Returns an empty text on success, else what went wrong (for logs and tests).
QString extract(int fd, const QString &folder);

// Whether a relative symbolic link stored at `entryPath` with `target` stays inside the entry's
// top-level folder (lexically; both use '/').
bool linkStaysInside(const QString &entryPath, const QString &target);

} // namespace Halvenor::ArchiveExtractor
