/*
 * Turns a downloaded zip into an unpacked app folder next to the installed one, or into a failure
 * sentence. unpack() hashes the file, compares checksum and signature, then extracts through the
 * same open file, so the path isn't opened again in between. Two scope guards clean up on the
 * early returns: one deletes the archive, the other the fresh folder.
 */
#include "main/Updater/ReleaseUnpacker.h"

#include "main/Updater/ArchiveExtractor.h"
#include "main/Updater/BundleManifest.h"
#include "main/Updater/ReleaseSignature.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <cstdlib>
#include <unistd.h>

namespace Halvenor::ReleaseUnpacker {

QString makeFreshFolder(const QString &target) {
    const QFileInfo info(target);
    // For "/opt/app" the pattern is "/opt/.app-update-XXXXXX". mkdtemp() replaces the X's in this
    // very buffer and makes the folder with mode 0700.
    QByteArray pattern = QFile::encodeName(info.absolutePath() + QStringLiteral("/.") + info.fileName() +
                                           QStringLiteral("-update-XXXXXX"));
    if (!::mkdtemp(pattern.data())) return {};
    return QFile::decodeName(pattern);
}

UpdateResult unpack(const QString &zip, const UpdateRelease &release, const QString &bundleID,
                    const QString &target, const QByteArray &publicKey, const UpdateLimits &limits) {
    // Set before the file is opened, so a failed open deletes the archive too. Being declared
    // before `archive`, it runs after the file has been closed.
    const auto removeArchive = qScopeGuard([&] { QFile::remove(zip); });

    QFile archive(zip);
    if (!archive.open(QIODevice::ReadOnly)) return UpdateResult::failure(damaged);
    const std::optional<QByteArray> digest = ReleaseSignature::sha256(archive);
    if (!digest) return UpdateResult::failure(damaged);
    // A missing or empty checksum skips the comparison and leaves the decision to the signature.
    // Lower case matches what toHex() writes.
    const QString expected = release.sha256.value_or(QString()).toLower();
    if (!expected.isEmpty() && QString::fromLatin1(digest->toHex()) != expected)
        return UpdateResult::failure(damaged);
    // Nothing is unpacked before the maker's signature holds: the extractor never sees a stranger's file.
    if (!ReleaseSignature::verify(publicKey, *digest, release.signature))
        return UpdateResult::failure(notSigned);

    const QString folder = makeFreshFolder(target);
    if (folder.isEmpty()) return UpdateResult::failure(noRoom);
    // A refused archive leaves nothing beside the installed app.
    auto dropFolder = qScopeGuard([&] { QDir(folder).removeRecursively(); });
    // Hashing left the file at its end, and the extractor gets the bare descriptor, so it has to
    // be rewound.
    if (!archive.seek(0)) return UpdateResult::failure(damaged);
    if (!ArchiveExtractor::extract(archive.handle(), folder, limits).isEmpty())
        return UpdateResult::failure(damaged);

    QDir unpacked(folder);
    const QFileInfoList tops = unpacked.entryInfoList(
        QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::NoSymLinks, QDir::Name);
    // Folders without a manifest are passed over; the first one by name that has it decides, and a
    // mismatch there ends the search.
    for (const QFileInfo &top : tops) {
        if (!QFileInfo(QDir(top.absoluteFilePath()).filePath(BundleManifest::fileName)).isFile()) continue;
        const std::optional<BundleManifest> m = BundleManifest::read(top.absoluteFilePath());
        if (!m || m->identifier != bundleID || m->version != release.version)
            return UpdateResult::failure(wrongApp);
        // From here the folder belongs to the caller, who finds it in the result.
        dropFolder.dismiss();
        return UpdateResult::success(top.absoluteFilePath(), folder);
    }
    return UpdateResult::failure(wrongApp);
}

} // namespace Halvenor::ReleaseUnpacker
