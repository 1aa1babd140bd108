#pragma once
// Fetches a release archive as "hvn-update-<UUID>.zip" into a folder only this user can open,
// writing it as it arrives (an archive is never held in memory), within a size cap and an overall
// deadline. Only https, or http to this machine, is fetched, on every hop of a redirect.
#include "main/Updater/UpdateLimits.h"
#include "main/Updater/UpdateResult.h"

#include <QCoroTask>
#include <QList>
#include <QProcessEnvironment>
#include <QSslCertificate>
#include <QUrl>
#include <functional>

class QNetworkAccessManager;
class QNetworkReply;
class QNetworkRequest;
class QObject;

namespace Halvenor::ReleaseDownload {

// The interactive download's messages, and the quiet one's.
enum class Road { interactive, quiet };

inline const QString notFinishedCheck =
    QStringLiteral("The download didn’t finish. Check your internet connection and try again.");
inline const QString notSaved = QStringLiteral("Couldn’t save the download.");
inline const QString notFinished = QStringLiteral("The download didn’t finish.");
inline const QString didntWork = QStringLiteral("The download didn’t work.");

bool allowed(const QUrl &url);
// Every hop of a redirect must pass allowed() as the first address did: the request follows none by
// itself, and its reply follows those that pass; at one that doesn't, `refuse` ends the reply.
// `context` ends the watch.
void holdRedirects(QNetworkRequest &request);
void holdRedirects(QNetworkReply *reply, QObject *context, std::function<void()> refuse);

// The private download folder: "halvenor-updates" in $XDG_RUNTIME_DIR, else "halvenor/updates" in
// the cache folder. Made with mode 0700 when missing; empty when it can't be made ours alone.
QString folder(const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment());
// A new archive path in that folder, or empty text.
QString archivePath();
// Archives of a download that never ended (the app was killed meanwhile).
void removeLeftovers();

// The archive's path, or the road's sentence. `progress` gets the fraction done as it grows.
QCoro::Task<UpdateResult> fetch(QNetworkAccessManager &nam, QUrl url, Road road, QList<QSslCertificate> ca,
                                UpdateLimits limits, std::function<void(double)> progress = {});

} // namespace Halvenor::ReleaseDownload
