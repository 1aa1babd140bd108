#include "main/Updater/ReleaseDownload.h"

#include <QCoroNetworkReply>
#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QScopeGuard>
#include <QSslConfiguration>
#include <QUuid>

namespace Halvenor::ReleaseDownload {

bool allowed(const QUrl &url) {
    if (!url.isValid() || url.host().isEmpty()) return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https")) return true;
    if (scheme != QLatin1String("http")) return false;
    if (url.host().compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0) return true;
    const QHostAddress address(url.host());
    return !address.isNull() && address.isLoopback();
}

QString archivePath() {
    return QDir(QDir::tempPath())
        .filePath(QStringLiteral("hvn-update-") +
                  QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() + QStringLiteral(".zip"));
}

QCoro::Task<UpdateResult> fetch(QNetworkAccessManager &nam, QUrl url, Road road, QList<QSslCertificate> ca,
                                std::function<void(double)> progress) {
    const bool interactive = road == Road::interactive;
    const QString transport = interactive ? notFinishedCheck : notFinished;
    if (!allowed(url)) co_return UpdateResult::failure(transport);

    const QString path = archivePath();
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        co_return UpdateResult::failure(interactive ? notSaved : notFinished);

    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setTransferTimeout(60000);
    QSslConfiguration conf = QSslConfiguration::defaultConfiguration();
    if (!ca.isEmpty()) conf.addCaCertificates(ca);
    request.setSslConfiguration(conf);

    // The manager owns the reply; it may go first, so the reply is only watched here.
    QPointer<QNetworkReply> reply = nam.get(request);
    const auto dropReply = qScopeGuard([reply] {
        if (reply) reply->deleteLater();
    });
    reply->setReadBufferSize(1024 * 1024);
    bool writeFailed = false;
    auto drain = [&] {
        if (!reply) return;
        const QByteArray piece = reply->readAll();
        if (!writeFailed && !piece.isEmpty() && file.write(piece) != piece.size()) writeFailed = true;
    };
    QObject::connect(reply.data(), &QIODevice::readyRead, reply.data(), drain);
    if (progress) {
        QObject::connect(reply.data(), &QNetworkReply::downloadProgress, reply.data(),
                         [progress](qint64 received, qint64 total) {
                             if (total > 0) progress(double(received) / double(total));
                         });
    }
    co_await qCoro(reply.data()).waitForFinished();
    if (!reply) {
        file.close();
        QFile::remove(path);
        co_return UpdateResult::failure(transport);
    }
    drain();

    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const bool httpNot200 = status.isValid() && status.toInt() != 200;
    QString failure;
    if (httpNot200)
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
