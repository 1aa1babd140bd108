#include "Platform/HttpLines.h"

#include "Platform/ModelHttp.h"
#include "Platform/NetworkError.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>
#include <coroutine>
#include <memory>

namespace Platform {

namespace {

// Suspends until the reply shows its head (or more data, with head = false) or finishes. The
// coroutine resumes from the event loop, never inside the reply's own signal.
struct ReplyProgress {
    QNetworkReply *reply;
    bool head;

    bool await_ready() const {
        if (reply->isFinished()) return true;
        return head ? reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid()
                    : reply->bytesAvailable() > 0;
    }
    void await_suspend(std::coroutine_handle<> waiting) const {
        auto *context = new QObject;
        auto fired = std::make_shared<bool>(false);
        const auto wake = [context, fired, waiting] {
            if (*fired) return;
            *fired = true;
            context->deleteLater();
            QTimer::singleShot(0, QCoreApplication::instance(), [waiting] { waiting.resume(); });
        };
        QObject::connect(reply, &QNetworkReply::finished, context, wake);
        if (head)
            QObject::connect(reply, &QNetworkReply::metaDataChanged, context, wake);
        else
            QObject::connect(reply, &QIODevice::readyRead, context, wake);
    }
    void await_resume() const {}
};

} // namespace

HttpLines::HttpLines(QNetworkAccessManager *network, QNetworkReply *reply)
    : m_network(network)
    , m_reply(reply) {}

HttpLines::~HttpLines() {
    QObject::disconnect(m_cancelConnection);
    if (m_reply) {
        QObject::disconnect(m_reply, nullptr, nullptr, nullptr);
        if (!m_reply->isFinished()) m_reply->abort();
    }
    m_network->deleteLater();
}

QCoro::Task<std::unique_ptr<HttpLines>> HttpLines::open(QNetworkRequest request, QByteArray verb,
                                                        QByteArray body,
                                                        QPointer<Cancellation> cancellation) {
    ModelHttp::checkAddress(request.url());
    if (cancellation && cancellation->isCancelled()) throw NetworkError::cancelled();
    auto *network = new QNetworkAccessManager;
    QNetworkReply *reply = network->sendCustomRequest(request, verb, body);
    std::unique_ptr<HttpLines> lines(new HttpLines(network, reply));
    if (cancellation)
        lines->m_cancelConnection = QObject::connect(cancellation, &Cancellation::cancelled, reply,
                                                     [raw = lines.get()] { raw->abort(); });
    co_await ReplyProgress{reply, true};
    if (lines->m_cancelled) throw NetworkError::cancelled();
    if (!reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid())
        ModelHttp::throwIfBroken(reply, false);
    lines->m_status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    co_return lines;
}

void HttpLines::abort() {
    if (m_cancelled) return;
    m_cancelled = true;
    // From the event loop: the reply must not finish inside whatever signal called us.
    if (m_reply) QMetaObject::invokeMethod(m_reply, &QNetworkReply::abort, Qt::QueuedConnection);
}

QCoro::Task<std::optional<QByteArray>> HttpLines::nextLine() {
    while (true) {
        if (m_cancelled || !m_reply) throw NetworkError::cancelled();
        // Every available byte is moved out at once: a reply that still holds bytes would make the
        // wait below return at once, forever.
        m_pending.append(m_reply->readAll());
        if (std::optional<QByteArray> line = m_pending.take(m_ended)) co_return line;
        if (m_ended) co_return std::nullopt;
        if (m_reply->isFinished()) {
            m_pending.append(m_reply->readAll());
            ModelHttp::throwIfBroken(m_reply, m_cancelled);
            m_ended = true;
            continue;
        }
        co_await ReplyProgress{m_reply, false};
    }
}

} // namespace Platform
