/*
 * Downloads one archive into a private folder of this user and returns its path or a failure text.
 * fetch() streams the reply to a new file while three guards run: the size limit, the overall
 * deadline and the check of each redirect. The guards don't end the coroutine themselves; they set
 * a flag or queue an abort, and the outcome is decided in one place after the reply has finished.
 * On failure the file is removed, on success it is the caller's.
 */
#include "main/Updater/ReleaseDownload.h"

#include <QCoroNetworkReply>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QScopeGuard>
#include <QSslConfiguration>
#include <QTimer>
#include <QUuid>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace Halvenor::ReleaseDownload {

namespace {

// Used both to name archives and to find old ones; with two different prefixes, leftovers would
// never be deleted.
const QString archivePrefix = QStringLiteral("hvn-update-");

// Makes `dir` (its parents as usual) and leaves it a real folder of this user with mode 0700.
bool makePrivate(const QString &dir) {
    if (!QDir().mkpath(QFileInfo(dir).absolutePath())) return false;
    const QByteArray path = QFile::encodeName(dir);
    // An existing entry is accepted for now; the checks below decide whether it will do.
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST) return false;
    struct stat st {};
    // lstat looks at the entry itself, so a symlink to a folder is refused, as is a folder owned
    // by another user.
    if (::lstat(path.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid()) return false;
    return (st.st_mode & 07777) == 0700 || ::chmod(path.constData(), 0700) == 0;
}

} // namespace

// https may go to any host, plain http only to this machine. A host name other than localhost does
// not parse as an address, so it is refused without a lookup.
bool allowed(const QUrl &url) {
    if (!url.isValid() || url.host().isEmpty()) return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https")) return true;
    if (scheme != QLatin1String("http")) return false;
    if (url.host().compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0) return true;
    const QHostAddress address(url.host());
    return !address.isNull() && address.isLoopback();
}

void holdRedirects(QNetworkRequest &request) {
    // With this policy Qt waits at each redirect until redirectAllowed() is emitted. The other
    // overload has to be connected to the reply, or a redirect would never go on.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::UserVerifiedRedirectPolicy);
}

void holdRedirects(QNetworkReply *reply, QObject *context, std::function<void()> refuse) {
    QPointer<QNetworkReply> watched(reply);
    QObject::connect(reply, &QNetworkReply::redirected, context,
                     [watched, refuse = std::move(refuse)](const QUrl &to) {
                         if (!watched) return;
                         // The target may be relative, so it is resolved against the reply's
                         // current URL before it is judged.
                         if (allowed(watched->url().resolved(to)))
                             emit watched->redirectAllowed();
                         else
                             refuse();
                     });
}

// The runtime folder is taken only if it is an absolute path to an existing folder; otherwise the
// cache folder is used, by default .cache in the home folder. The result is empty when the folder
// can't be made private, and callers must check for that.
QString folder(const QProcessEnvironment &env) {
    const QString runtime = env.value(QStringLiteral("XDG_RUNTIME_DIR"));
    QString dir;
    if (QDir::isAbsolutePath(runtime) && QFileInfo(runtime).isDir()) {
        dir = runtime + QStringLiteral("/halvenor-updates");
    } else {
        QString cache = env.value(QStringLiteral("XDG_CACHE_HOME"));
        if (!QDir::isAbsolutePath(cache)) {
            const QString home = env.value(QStringLiteral("HOME"));
            cache = (QDir::isAbsolutePath(home) ? home : QDir::homePath()) + QStringLiteral("/.cache");
        }
        dir = cache + QStringLiteral("/halvenor/updates");
    }
    dir = QDir::cleanPath(dir);
    return makePrivate(dir) ? dir : QString();
}

QString archivePath() {
    const QString dir = folder();
    if (dir.isEmpty()) return {};
    return QDir(dir).filePath(archivePrefix + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() +
                              QStringLiteral(".zip"));
}

// Deletes by name alone, without asking whether an archive is still in use, so it belongs at a
// time when no download is running or waiting to be unpacked.
void removeLeftovers() {
    const QString dir = folder();
    if (dir.isEmpty()) return;
    for (const QString &name :
         QDir(dir).entryList({archivePrefix + QLatin1Char('*')}, QDir::Files | QDir::Hidden | QDir::System))
        QFile::remove(QDir(dir).filePath(name));
}

QCoro::Task<UpdateResult> fetch(QNetworkAccessManager &nam, QUrl url, Road road, QList<QSslCertificate> ca,
                                UpdateLimits limits, std::function<void(double)> progress) {
    const bool interactive = road == Road::interactive;
    // The same transport failure has a different text on each road, so it is chosen once here.
    const QString transport = interactive ? notFinishedCheck : notFinished;
    if (!allowed(url)) co_return UpdateResult::failure(transport);

    const QString path = archivePath();
    QFile file(path);
    if (path.isEmpty() ||
        !file.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFile::ReadOwner | QFile::WriteOwner))
        co_return UpdateResult::failure(interactive ? notSaved : notFinished);

    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    holdRedirects(request);
    // Restarts on every byte: a stall ends it, a drip needs the overall deadline below.
    request.setTransferTimeout(60000);
    QSslConfiguration conf = QSslConfiguration::defaultConfiguration();
    // Added to the default certificates, not put in their place.
    if (!ca.isEmpty()) conf.addCaCertificates(ca);
    request.setSslConfiguration(conf);

    // The manager owns the reply; it may go first, so the reply is only watched here.
    QPointer<QNetworkReply> reply = nam.get(request);
    // deleteLater rather than delete, because the coroutine may have been resumed from within the
    // reply's own finished signal.
    const auto dropReply = qScopeGuard([reply] {
        if (reply) reply->deleteLater();
    });
    // Qt stops reading from the network when this buffer is full, so memory stays bounded however
    // large the body is.
    reply->setReadBufferSize(1024 * 1024);
    // Aborting from inside one of the reply's own signals would resume this coroutine there.
    const auto stop = [reply] {
        if (reply) QMetaObject::invokeMethod(reply.data(), &QNetworkReply::abort, Qt::QueuedConnection);
    };
    holdRedirects(reply.data(), reply.data(), stop);
    bool tooLarge = false;
    bool late = false;
    QTimer deadline; // lives and dies with this download
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, [&late, stop] {
        late = true;
        stop();
    });
    deadline.start(limits.downloadMs);
    // The reply may still signal after this coroutine has ended (it goes later): the closures that
    // see this frame are cut off with it.
    QObject watch;
    QObject::connect(reply.data(), &QNetworkReply::metaDataChanged, &watch, [&, stop] {
        if (!reply) return;
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        // Refuses early when the announced length is too large. Only status 200 counts, so an
        // error page keeps its own failure text. The header may be missing or wrong, hence the
        // count in drain().
        if (status.toInt() == 200 && length.isValid() && length.toLongLong() > limits.downloadBytes) {
            tooLarge = true;
            stop();
        }
    });
    bool writeFailed = false;
    qint64 written = 0;
    auto drain = [&] {
        if (!reply) return;
        // Read even when the bytes will be dropped: the abort is only queued, and more data can
        // arrive before it runs.
        const QByteArray piece = reply->readAll();
        if (writeFailed || tooLarge || piece.isEmpty()) return;
        written += piece.size();
        // With a limit of 100 and 90 written, a piece of 20 makes 110: the download is stopped and
        // that piece is not saved.
        if (written > limits.downloadBytes) {
            tooLarge = true;
            stop();
            return;
        }
        if (file.write(piece) != piece.size()) writeFailed = true;
    };
    QObject::connect(reply.data(), &QIODevice::readyRead, &watch, drain);
    if (progress) {
        // This closure holds its own copy of the callback and nothing of the coroutine's frame, so
        // the reply can be its context. An unknown total is reported as -1 and gives no progress.
        QObject::connect(reply.data(), &QNetworkReply::downloadProgress, reply.data(),
                         [progress](qint64 received, qint64 total) {
                             if (total > 0) progress(double(received) / double(total));
                         });
    }
    co_await qCoro(reply.data()).waitForFinished();
    // The manager was destroyed during the wait and took the reply with it.
    if (!reply) {
        file.close();
        QFile::remove(path);
        co_return UpdateResult::failure(transport);
    }
    // Takes what arrived after the last readyRead. It has to run before the flags are judged,
    // since it can still set them.
    drain();

    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // The status is invalid when no HTTP response came at all; that case is left to the error
    // check.
    const bool httpNot200 = status.isValid() && status.toInt() != 200;
    QString failure;
    // The order matters. A stopped download counts as a transport failure whatever its status, and
    // the status is asked before error() because Qt reports a 404 as an error too. The flush comes
    // last, as buffered bytes may only now fail to reach the disk.
    if (tooLarge || late)
        failure = transport;
    else if (httpNot200)
        failure = interactive ? notFinishedCheck : didntWork;
    else if (reply->error() != QNetworkReply::NoError)
        failure = transport;
    else if (writeFailed || !file.flush())
        failure = interactive ? notSaved : notFinished;
    file.close();
    if (!failure.isEmpty()) {
        QFile::remove(path);
        co_return UpdateResult::failure(failure);
    }
    co_return UpdateResult::success(path);
}

} // namespace Halvenor::ReleaseDownload
