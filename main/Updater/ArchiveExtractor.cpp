/*
 * Streams a zip from a file descriptor through libarchive's reader into its disk writer, judging
 * each entry before it is written. Paths are normalised first, then the entry's kind and link
 * target are checked, and the unpacked bytes are counted as they come. The targets of accepted
 * links are collected along the way, because a link's real destination can depend on other links;
 * a last pass checks them all again once the set is complete. A refusal returns at once and leaves
 * what was already written in the folder, so the caller has to discard the folder on any non-empty
 * result.
 */
#include "main/Updater/ArchiveExtractor.h"

#include "Platform/SharedLibrary.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <archive.h>
#include <archive_entry.h>
#include <memory>

namespace Halvenor::ArchiveExtractor {

namespace {

// libarchive, opened for the first release unpacked: no start of the app pays for it.
struct Archive {
    Platform::SharedLibrary library{"libarchive", {"libarchive.so.13"}};
    // decltype takes only the type from libarchive's header. The function itself is not
    // referenced, so the program needs no link-time dependency on the library.
    decltype(&archive_entry_filetype) entry_filetype = nullptr;
    decltype(&archive_entry_hardlink) entry_hardlink = nullptr;
    decltype(&archive_entry_pathname) entry_pathname = nullptr;
    decltype(&archive_entry_pathname_utf8) entry_pathname_utf8 = nullptr;
    decltype(&archive_entry_perm) entry_perm = nullptr;
    decltype(&archive_entry_set_pathname_utf8) entry_set_pathname_utf8 = nullptr;
    decltype(&archive_entry_set_perm) entry_set_perm = nullptr;
    decltype(&archive_entry_symlink) entry_symlink = nullptr;
    decltype(&archive_entry_symlink_utf8) entry_symlink_utf8 = nullptr;
    decltype(&archive_error_string) error_string = nullptr;
    decltype(&archive_read_data_block) read_data_block = nullptr;
    decltype(&archive_read_free) read_free = nullptr;
    decltype(&archive_read_new) read_new = nullptr;
    decltype(&archive_read_next_header) read_next_header = nullptr;
    decltype(&archive_read_open_fd) read_open_fd = nullptr;
    decltype(&archive_read_support_format_zip) read_support_format_zip = nullptr;
    decltype(&archive_write_close) write_close = nullptr;
    decltype(&archive_write_data_block) write_data_block = nullptr;
    decltype(&archive_write_disk_new) write_disk_new = nullptr;
    decltype(&archive_write_disk_set_options) write_disk_set_options = nullptr;
    decltype(&archive_write_finish_entry) write_finish_entry = nullptr;
    decltype(&archive_write_free) write_free = nullptr;
    decltype(&archive_write_header) write_header = nullptr;
    bool ready = false;

    Archive() {
        // The chain stops at the first symbol that can't be resolved and leaves ready false; the
        // pointers after it stay null. Nothing may be called through this table before ready has
        // been checked. A new pointer needs its own line here as well.
        ready = library.resolve(entry_filetype, "archive_entry_filetype") &&
                library.resolve(entry_hardlink, "archive_entry_hardlink") &&
                library.resolve(entry_pathname, "archive_entry_pathname") &&
                library.resolve(entry_pathname_utf8, "archive_entry_pathname_utf8") &&
                library.resolve(entry_perm, "archive_entry_perm") &&
                library.resolve(entry_set_pathname_utf8, "archive_entry_set_pathname_utf8") &&
                library.resolve(entry_set_perm, "archive_entry_set_perm") &&
                library.resolve(entry_symlink, "archive_entry_symlink") &&
                library.resolve(entry_symlink_utf8, "archive_entry_symlink_utf8") &&
                library.resolve(error_string, "archive_error_string") &&
                library.resolve(read_data_block, "archive_read_data_block") &&
                library.resolve(read_free, "archive_read_free") &&
                library.resolve(read_new, "archive_read_new") &&
                library.resolve(read_next_header, "archive_read_next_header") &&
                library.resolve(read_open_fd, "archive_read_open_fd") &&
                library.resolve(read_support_format_zip, "archive_read_support_format_zip") &&
                library.resolve(write_close, "archive_write_close") &&
                library.resolve(write_data_block, "archive_write_data_block") &&
                library.resolve(write_disk_new, "archive_write_disk_new") &&
                library.resolve(write_disk_set_options, "archive_write_disk_set_options") &&
                library.resolve(write_finish_entry, "archive_write_finish_entry") &&
                library.resolve(write_free, "archive_write_free") &&
                library.resolve(write_header, "archive_write_header");
    }
};

// The static is built on the first call and then shared, with initialisation guarded by the
// language if two threads arrive together. A failed load is kept too: later calls see the same
// ready == false.
const Archive &lib() {
    static const Archive a;
    return a;
}

// The entry's path without "./" parts; empty when it is absolute or has a ".." part.
QString safeRelative(QString path) {
    // "App/./bin//tool" becomes "App/bin/tool". "App/../x" is refused outright rather than reduced
    // to "x", and a path made only of "." parts comes out empty, which extract() also treats as a
    // refusal.
    if (path.isEmpty() || path.startsWith(QLatin1Char('/'))) return {};
    QStringList kept;
    for (const QString &part : path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (part == QLatin1String(".")) continue;
        if (part == QLatin1String("..")) return {};
        kept << part;
    }
    return kept.join(QLatin1Char('/'));
}

// libarchive returns null when it can't give the name as UTF-8; the raw bytes are then read in the
// locale's encoding. With neither, the empty result makes safeRelative() and so extract() refuse
// the entry.
QString entryPath(archive_entry *e) {
    const Archive &la = lib();
    if (const char *utf8 = la.entry_pathname_utf8(e)) return QString::fromUtf8(utf8);
    if (const char *raw = la.entry_pathname(e)) return QString::fromLocal8Bit(raw);
    return {};
}

// Same fallback as entryPath(). An empty result is refused by linkStaysInside().
QString linkTarget(archive_entry *e) {
    const Archive &la = lib();
    if (const char *utf8 = la.entry_symlink_utf8(e)) return QString::fromUtf8(utf8);
    if (const char *raw = la.entry_symlink(e)) return QString::fromLocal8Bit(raw);
    return {};
}

} // namespace

// Walks the target part by part without touching the disk: `at` is the place reached so far,
// `ahead` the parts still to go. For "App/lib/a" with target "../bin/x", `at` goes from App/lib to
// App, App/bin and App/bin/x, and the link is accepted. With "../../x" the second ".." finds only
// App left and the link is refused.
bool linkStaysInside(const QString &entryPath, const QString &target, const QHash<QString, QString> &links) {
    QStringList at = entryPath.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (at.isEmpty()) return false;
    at.removeLast(); // the link's own name
    // A link beside the top-level folder belongs to no app folder.
    if (at.isEmpty()) return false;
    QStringList ahead;
    QString next = target;
    // Enough for any honest chain; the system itself gives up after 40.
    for (int hops = 0; hops <= 40; ++hops) {
        if (next.isEmpty() || next.startsWith(QLatin1Char('/'))) return false;
        // A followed link's parts go in front of what was left of the path. If App/cur points to
        // "v1/data", the target "cur/x" leaves x ahead after cur, and the walk goes on with v1,
        // data, x.
        ahead = next.split(QLatin1Char('/'), Qt::SkipEmptyParts) + ahead;
        bool followed = false;
        while (!ahead.isEmpty() && !followed) {
            const QString part = ahead.takeFirst();
            if (part == QLatin1String(".")) continue;
            if (part == QLatin1String("..")) {
                // The top-level folder itself may not be left.
                if (at.size() <= 1) return false;
                at.removeLast();
                continue;
            }
            at << part;
            // A link on the way is followed from its own folder, as the system does; a ".." after
            // it then climbs from where the link leads, not from where it lies.
            const auto link = links.constFind(at.join(QLatin1Char('/')));
            if (link != links.cend()) {
                // The link's name is replaced by its target, so it has to come off before the
                // target's parts are walked.
                at.removeLast();
                next = *link;
                followed = true;
            }
        }
        // All parts were used up without meeting another link, so the place reached is final and
        // lies under the top-level folder.
        if (!followed) return true;
    }
    // Links that point at each other in a circle end here, as does a chain that is too long.
    return false;
}

QString extract(int fd, const QString &folder, const UpdateLimits &limits) {
    // A symlink in the folder's own path would trip the writer's symlink guard.
    const QString base = QFileInfo(folder).canonicalFilePath();
    // canonicalFilePath() is empty for a path that does not exist.
    if (base.isEmpty()) return QStringLiteral("no folder to extract into");

    const Archive &la = lib();
    if (!la.ready) return la.library.error();
    // The deleters are the resolved function pointers, so both handles are freed on every return
    // below. The ready check has to come first, or these calls would go through null pointers.
    std::unique_ptr<archive, decltype(la.read_free)> in(la.read_new(), la.read_free);
    std::unique_ptr<archive, decltype(la.write_free)> out(la.write_disk_new(), la.write_free);
    la.read_support_format_zip(in.get());
    // The PERM option makes the writer apply the entry's mode without the umask, which is why the
    // mode is masked by hand further down. NO_OVERWRITE keeps existing files from being replaced.
    la.write_disk_set_options(out.get(), ARCHIVE_EXTRACT_PERM | ARCHIVE_EXTRACT_TIME |
                                             ARCHIVE_EXTRACT_SECURE_NODOTDOT |
                                             ARCHIVE_EXTRACT_SECURE_SYMLINKS | ARCHIVE_EXTRACT_NO_OVERWRITE);
    if (la.read_open_fd(in.get(), fd, 64 * 1024) != ARCHIVE_OK)
        return QString::fromUtf8(la.error_string(in.get()));

    int entries = 0;
    qint64 bytes = 0;
    QHash<QString, QString> links; // entry path → target
    for (;;) {
        archive_entry *e = nullptr;
        const int r = la.read_next_header(in.get(), &e);
        if (r == ARCHIVE_EOF) break;
        // libarchive's codes fall with severity: a warning is tolerated here and in the checks
        // below, while anything lower ends the extraction.
        if (r < ARCHIVE_WARN) return QString::fromUtf8(la.error_string(in.get()));
        // Tested before the entry is handled, so exactly the limit is allowed: with a limit of 3,
        // the fourth header is refused while entries is 3.
        if (entries >= limits.unpackEntries)
            return QStringLiteral("more than %1 entries").arg(limits.unpackEntries);

        const QString raw = entryPath(e);
        const QString rel = safeRelative(raw);
        if (rel.isEmpty()) return QStringLiteral("unsafe path: %1").arg(raw);
        // A hard link names another file by path and can carry a regular file's type, so the type
        // check below would not be enough to stop it.
        if (la.entry_hardlink(e)) return QStringLiteral("hard link: %1").arg(raw);
        const auto type = la.entry_filetype(e);
        if (type == AE_IFLNK) {
            // Only links seen so far are known at this point. This early check keeps a link that
            // is already known to lead out from being written at all; the pass after the loop
            // covers the later ones.
            if (!linkStaysInside(rel, linkTarget(e), links))
                return QStringLiteral("link leaves its folder: %1 -> %2").arg(raw, linkTarget(e));
            links.insert(rel, linkTarget(e));
        } else if (type != AE_IFREG && type != AE_IFDIR) {
            return QStringLiteral("unsupported entry: %1").arg(raw);
        }

        // The entry is renamed to an absolute path under the canonical base, so the result does
        // not depend on the process's working directory.
        la.entry_set_pathname_utf8(e, (base + QLatin1Char('/') + rel).toUtf8().constData());
        // Drops the set-id and sticky bits: 04755 becomes 0755.
        la.entry_set_perm(e, la.entry_perm(e) & 0777);
        if (la.write_header(out.get(), e) < ARCHIVE_WARN)
            return QString::fromUtf8(la.error_string(out.get()));
        // Folders and links are complete with their header; only regular files have data to copy.
        if (type == AE_IFREG) {
            const void *block = nullptr;
            size_t size = 0;
            la_int64_t offset = 0;
            for (;;) {
                const int d = la.read_data_block(in.get(), &block, &size, &offset);
                if (d == ARCHIVE_EOF) break;
                if (d < ARCHIVE_WARN) return QString::fromUtf8(la.error_string(in.get()));
                // Counted as unpacked, whatever sizes the archive claims.
                bytes += qint64(size);
                // The check comes before the write, so the block that crosses the limit never
                // reaches the disk.
                if (bytes > limits.unpackBytes)
                    return QStringLiteral("more than %1 bytes unpacked").arg(limits.unpackBytes);
                // The offset is passed on because blocks need not be contiguous: a sparse file has
                // gaps between them.
                if (la.write_data_block(out.get(), block, size, offset) < ARCHIVE_WARN)
                    return QString::fromUtf8(la.error_string(out.get()));
            }
        }
        if (la.write_finish_entry(out.get()) < ARCHIVE_WARN)
            return QString::fromUtf8(la.error_string(out.get()));
        ++entries;
    }
    // The writer puts off some work, such as final folder modes and times, until it is closed.
    // Closing explicitly makes a failure there visible; the deleter would discard it.
    if (la.write_close(out.get()) < ARCHIVE_WARN) return QString::fromUtf8(la.error_string(out.get()));
    if (entries == 0) return QStringLiteral("empty archive");
    // A link may lead out through a link that came after it: each is checked again against all.
    for (auto link = links.cbegin(); link != links.cend(); ++link)
        if (!linkStaysInside(link.key(), link.value(), links))
            return QStringLiteral("link leaves its folder: %1 -> %2").arg(link.key(), link.value());
    return {};
}

} // namespace Halvenor::ArchiveExtractor
