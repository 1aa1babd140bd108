#include "Platform/ModelHttp.h"

#include "Platform/HttpLines.h"
#include "Platform/NetworkError.h"

#include <QHostAddress>
#include <QNetworkReply>
#include <memory>

namespace Platform::ModelHttp {

namespace {

QList<QSslCertificate> &extraCas() {
    static QList<QSslCertificate> cas;
    return cas;
}

qsizetype boundBytes = maxAnswerBytes;
std::chrono::milliseconds boundTime = answerDeadline;

bool isLoopback(const QString &host) {
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0) return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

} // namespace

void checkAddress(const QUrl &url) {
    const QString scheme = url.scheme().toLower();
    const bool secure = scheme == QLatin1String("https") && !url.host().isEmpty();
    const bool local = scheme == QLatin1String("http") && isLoopback(url.host());
    if (!url.isValid() || (!secure && !local)) throw NetworkError::insecure(url.toDisplayString());
}

QNetworkRequest request(const QUrl &url, std::chrono::milliseconds timeout) {
    QNetworkRequest r(url);
    r.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    r.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    // A redirect would carry the key's header to wherever it points; an answer of 3xx is just a status.
    r.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    r.setTransferTimeout(int(timeout.count()));
    if (!extraCas().isEmpty()) {
        QSslConfiguration ssl = r.sslConfiguration();
        ssl.addCaCertificates(extraCas());
        r.setSslConfiguration(ssl);
    }
    return r;
}

void throwIfBroken(QNetworkReply *reply, bool cancelled) {
    if (cancelled) throw NetworkError::cancelled();
    const QNetworkReply::NetworkError error = reply->error();
    // Qt turns an HTTP error status into an error code of its own (400 even into a "protocol"
    // error): with a status, only the connection-level codes, and a broken chunked body, mean
    // that the answer did not arrive whole.
    const bool connectionFailed =
        (error > QNetworkReply::NoError && error < QNetworkReply::ProxyConnectionRefusedError) ||
        error == QNetworkReply::ProtocolFailure;
    const bool hasStatus = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
    if (hasStatus && !connectionFailed) return;
    // A transfer time-out aborts the reply, which Qt reports as a cancellation we didn't ask for.
    if (error == QNetworkReply::OperationCanceledError || error == QNetworkReply::TimeoutError)
        throw NetworkError::timedOut();
    throw NetworkError::failed(reply->errorString());
}

qsizetype answerBytes() {
    return boundBytes;
}

std::chrono::milliseconds answerTime() {
    return boundTime;
}

void setAnswerBounds(qsizetype bytes, std::chrono::milliseconds deadline) {
    boundBytes = bytes;
    boundTime = deadline;
}

QCoro::Task<HttpAnswer> send(QNetworkRequest request, QByteArray verb, QByteArray body,
                             QPointer<Cancellation> cancellation) {
    QCoro::Task<std::unique_ptr<HttpLines>> opening =
        HttpLines::open(std::move(request), std::move(verb), std::move(body), cancellation);
    const std::unique_ptr<HttpLines> answer = co_await std::move(opening);
    const QByteArray whole = co_await answer->rest();
    co_return HttpAnswer{answer->status(), whole};
}

void addCaCertificates(const QList<QSslCertificate> &certificates) {
    extraCas() += certificates;
}

} // namespace Platform::ModelHttp
