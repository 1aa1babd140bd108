#include "Platform/PrivateFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Platform::PrivateFile {

namespace {

constexpr mode_t kFolderMode = 0700;
constexpr mode_t kFileMode = 0600;

bool isFolder(const QByteArray &native) {
    struct stat st {};
    return ::stat(native.constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Why a file that could not be opened for writing can't be written, asked of the file and then of
// its folder; QSaveFile's own text ("Existing file … is not writable") says neither.
QString refusal(const QString &path, const QString &folder, int error) {
    const QByteArray file = QFile::encodeName(path);
    if (::access(file.constData(), F_OK) == 0 && ::access(file.constData(), W_OK) != 0)
        return errno == EROFS ? reason(EROFS) : QStringLiteral("the file can only be read");
    if (::access(QFile::encodeName(folder).constData(), W_OK | X_OK) != 0)
        return errno == EROFS ? reason(EROFS) : QStringLiteral("the folder can only be read");
    return error != 0 ? reason(error) : QStringLiteral("the file couldn't be written");
}

} // namespace

QString reason(int error) {
    switch (error) {
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("the disk is full");
    case EROFS:
        return QStringLiteral("the disk can only be read");
    default: {
        // Read inside a sentence ("… couldn't save your changes: input/output error.").
        QString text = QString::fromLocal8Bit(std::strerror(error));
        if (!text.isEmpty()) text[0] = text[0].toLower();
        return text;
    }
    }
}

bool makeFolder(const QString &path) {
    if (path.isEmpty()) return false;
    const QString clean = QDir::cleanPath(QDir(path).absolutePath());
    QStringList missing;
    QString at = clean;
    while (!isFolder(QFile::encodeName(at))) {
        missing.prepend(at);
        const QString up = QFileInfo(at).path();
        if (up == at) break;
        at = up;
    }
    for (const QString &folder : std::as_const(missing)) {
        const QByteArray native = QFile::encodeName(folder);
        if (::mkdir(native.constData(), kFolderMode) == 0) {
            // The umask may have taken bits away from the owner; nobody else gets any.
            ::chmod(native.constData(), kFolderMode);
        } else if (errno != EEXIST || !isFolder(native)) {
            return false;
        }
    }
    return isFolder(QFile::encodeName(clean));
}

bool restrict(const QString &path) {
    return ::chmod(QFile::encodeName(path).constData(), kFileMode) == 0;
}

bool prepare(const QString &path) {
    if (!makeFolder(QFileInfo(path).absolutePath())) return false;
    const QByteArray native = QFile::encodeName(path);
    const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, kFileMode);
    if (fd < 0) return false;
    // The file may have been there with a wider mode.
    const bool ok = ::fchmod(fd, kFileMode) == 0;
    ::close(fd);
    return ok;
}

std::optional<QString> write(const QString &path, const QByteArray &bytes) {
    const QString folder = QFileInfo(path).absolutePath();
    if (!makeFolder(folder)) return QStringLiteral("the folder %1 couldn't be created").arg(folder);
    QSaveFile file(path);
    // Unbuffered, and written through its handle: an error such as a full disk is met, with its
    // cause, at the write itself. Left to the commit's flush, Qt 6.4 loses it and can put an empty
    // file in place of the old one.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        const int error = errno;
        return error == ENOSPC || error == EDQUOT ? reason(error) : refusal(path, folder, error);
    }
    const int fd = file.handle();
    auto fail = [&file](int error) {
        file.cancelWriting();
        return std::optional<QString>(reason(error));
    };
    // Before the first byte: the replacement takes an existing file's mode, or the umask's.
    // A file system without modes (FAT) refuses; it has nobody else to hide from.
    if (::fchmod(fd, kFileMode) != 0 && errno != EPERM && errno != ENOTSUP) return fail(errno);
    const char *next = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, next, size_t(left));
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail(errno);
        }
        next += n;
        left -= n;
    }
    // Some file systems report a full disk only when the blocks are really allocated.
    if (::fsync(fd) != 0) return fail(errno);
    errno = 0;
    if (!file.commit()) return errno != 0 ? reason(errno) : QStringLiteral("the file couldn't be replaced");
    return std::nullopt;
}

} // namespace Platform::PrivateFile
