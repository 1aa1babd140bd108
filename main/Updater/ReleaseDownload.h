#pragma once
// Fetches a release archive into the temporary folder as "hvn-update-<UUID>.zip", writing it as it
// arrives (an archive is never held in memory). Only https, or http to this machine, is fetched.
#include "main/Updater/UpdateResult.h"

#include <QCoroTask>
#include <QList>
#include <QSslCertificate>
#include <QUrl>
#include <functional>

class QNetworkAccessManager;

namespace Halvenor::ReleaseDownload {

// The interactive download's messages, and the quiet one's.
enum class Road { interactive, quiet };

inline const QString notFinishedCheck =
    QStringLiteral("The download didn’t finish. Check your internet connection and try again.");
inline const QString notSaved = QStringLiteral("Couldn’t save the download.");
inline const QString notFinished = QStringLiteral("The download didn’t finish.");
inline const QString didntWork = QStringLiteral("The download didn’t work.");

bool allowed(const QUrl &url);
// A new archive path in the temporary folder.
QString archivePath();

// The archive's path, or the road's sentence. `progress` gets the fraction done as it grows.
QCoro::Task<UpdateResult> fetch(QNetworkAccessManager &nam, QUrl url, Road road, QList<QSslCertificate> ca,
                                std::function<void(double)> progress = {});

} // namespace Halvenor::ReleaseDownload
