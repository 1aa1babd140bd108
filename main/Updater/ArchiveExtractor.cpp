#include "main/Updater/ArchiveExtractor.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <archive.h>
#include <archive_entry.h>
#include <memory>

namespace Halvenor::ArchiveExtractor {

namespace {

// The entry's path without "./" parts; empty when it is absolute or has a ".." part.
QString safeRelative(QString path) {
    if (path.isEmpty() || path.startsWith(QLatin1Char('/'))) return {};
    QStringList kept;
    for (const QString &part : path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (part == QLatin1String(".")) continue;
        if (part == QLatin1String("..")) return {};
        kept << part;
    }
    return kept.join(QLatin1Char('/'));
}

QString entryPath(archive_entry *e) {
    if (const char *utf8 = archive_entry_pathname_utf8(e)) return QString::fromUtf8(utf8);
    if (const char *raw = archive_entry_pathname(e)) return QString::fromLocal8Bit(raw);
    return {};
}

QString linkTarget(archive_entry *e) {
    if (const char *utf8 = archive_entry_symlink_utf8(e)) return QString::fromUtf8(utf8);
    if (const char *raw = archive_entry_symlink(e)) return QString::fromLocal8Bit(raw);
    return {};
}

} // namespace

bool linkStaysInside(const QString &entryPath, const QString &target) {
    if (target.isEmpty() || target.startsWith(QLatin1Char('/'))) return false;
    QStringList at = entryPath.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (at.isEmpty()) return false;
    at.removeLast(); // the link's own name
    // A link beside the top-level folder belongs to no app folder.
    if (at.isEmpty()) return false;
    for (const QString &part : target.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (part == QLatin1String(".")) continue;
        if (part == QLatin1String("..")) {
            // The top-level folder itself may not be left.
            if (at.size() <= 1) return false;
            at.removeLast();
        } else {
            at << part;
        }
    }
    return true;
}

QString extract(int fd, const QString &folder) {
    // A symlink in the folder's own path would trip the writer's symlink guard.
    const QString base = QFileInfo(folder).canonicalFilePath();
    if (base.isEmpty()) return QStringLiteral("no folder to extract into");

    std::unique_ptr<archive, decltype(&archive_read_free)> in(archive_read_new(), &archive_read_free);
    std::unique_ptr<archive, decltype(&archive_write_free)> out(archive_write_disk_new(),
                                                                &archive_write_free);
    archive_read_support_format_zip(in.get());
    archive_write_disk_set_options(
        out.get(), ARCHIVE_EXTRACT_PERM | ARCHIVE_EXTRACT_TIME | ARCHIVE_EXTRACT_SECURE_NODOTDOT |
                       ARCHIVE_EXTRACT_SECURE_SYMLINKS | ARCHIVE_EXTRACT_NO_OVERWRITE);
    if (archive_read_open_fd(in.get(), fd, 64 * 1024) != ARCHIVE_OK)
        return QString::fromUtf8(archive_error_string(in.get()));

    int entries = 0;
    for (;;) {
        archive_entry *e = nullptr;
        const int r = archive_read_next_header(in.get(), &e);
        if (r == ARCHIVE_EOF) break;
        if (r < ARCHIVE_WARN) return QString::fromUtf8(archive_error_string(in.get()));

        const QString raw = entryPath(e);
        const QString rel = safeRelative(raw);
        if (rel.isEmpty()) return QStringLiteral("unsafe path: %1").arg(raw);
        if (archive_entry_hardlink(e)) return QStringLiteral("hard link: %1").arg(raw);
        const auto type = archive_entry_filetype(e);
        if (type == AE_IFLNK) {
            if (!linkStaysInside(rel, linkTarget(e)))
                return QStringLiteral("link leaves its folder: %1 -> %2").arg(raw, linkTarget(e));
        } else if (type != AE_IFREG && type != AE_IFDIR) {
            return QStringLiteral("unsupported entry: %1").arg(raw);
        }

        archive_entry_set_pathname_utf8(e, (base + QLatin1Char('/') + rel).toUtf8().constData());
        archive_entry_set_perm(e, archive_entry_perm(e) & 0777);
        if (archive_write_header(out.get(), e) < ARCHIVE_WARN)
            return QString::fromUtf8(archive_error_string(out.get()));
        if (type == AE_IFREG) {
            const void *block = nullptr;
            size_t size = 0;
            la_int64_t offset = 0;
            for (;;) {
                const int d = archive_read_data_block(in.get(), &block, &size, &offset);
                if (d == ARCHIVE_EOF) break;
                if (d < ARCHIVE_WARN) return QString::fromUtf8(archive_error_string(in.get()));
                if (archive_write_data_block(out.get(), block, size, offset) < ARCHIVE_WARN)
                    return QString::fromUtf8(archive_error_string(out.get()));
            }
        }
        if (archive_write_finish_entry(out.get()) < ARCHIVE_WARN)
            return QString::fromUtf8(archive_error_string(out.get()));
        ++entries;
    }
    if (archive_write_close(out.get()) < ARCHIVE_WARN)
        return QString::fromUtf8(archive_error_string(out.get()));
    if (entries == 0) return QStringLiteral("empty archive");
    return {};
}

} // namespace Halvenor::ArchiveExtractor
