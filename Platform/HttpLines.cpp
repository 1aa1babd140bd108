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

// Qt's network thread stops reading while this much waits unread here.
constexpr qint64 readAhead = 256 * 1024;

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
    , m_reply(reply)
    , m_maxBytes(ModelHttp::answerBytes()) {
    // Every piece is counted (and, past the bounds, dropped) as it arrives, not when the reader
    // next looks: a fast server could fill memory in between.
    QObject::connect(reply, &QIODevice::readyRead, reply, [this] { drain(); });
    m_deadline.setSingleShot(true);
    m_deadline.setTimerType(Qt::CoarseTimer);
    QObject::connect(&m_deadline, &QTimer::timeout, [this] { stop(Stop::brokeOff); });
    m_deadline.start(ModelHttp::answerTime());
}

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
    // Qt's network thread reads a chunked body in a loop that runs while the socket has bytes,
    // handing nothing on and taking no events until it stops; only the reply's read-buffer size
    // ends it early. A server that writes as fast as that thread reads keeps it in the loop for
    // good, filling memory, and a size sent once it is in there never arrives. So the size must be
    // there before the first byte: it travels to that thread right behind the request's own start,
    // which Qt runs from the event loop (a size set now would go out before the two are connected,
    // and be lost).
    const auto bound = [reply] { reply->setReadBufferSize(readAhead); };
    QMetaObject::invokeMethod(reply, bound, Qt::QueuedConnection);
    // Once more as the connection begins, should the first one have been lost after all.
    QObject::connect(reply, &QNetworkReply::socketStartedConnecting, reply, bound);
    std::unique_ptr<HttpLines> lines(new HttpLines(network, reply));
    if (cancellation)
        lines->m_cancelConnection = QObject::connect(cancellation, &Cancellation::cancelled, reply,
                                                     [raw = lines.get()] { raw->abort(); });
    co_await ReplyProgress{reply, true};
    lines->throwIfStopped();
    if (!reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid())
        ModelHttp::throwIfBroken(reply, false);
    lines->m_status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    co_return lines;
}

void HttpLines::abort() {
    stop(Stop::cancelled);
}

void HttpLines::stop(Stop why) {
    if (m_stop != Stop::no) return;
    m_stop = why;
    m_deadline.stop();
    // From the event loop: the reply must not finish inside whatever signal called us.
    if (m_reply) QMetaObject::invokeMethod(m_reply, &QNetworkReply::abort, Qt::QueuedConnection);
}

void HttpLines::throwIfStopped() const {
    if (m_stop == Stop::brokeOff) throw NetworkError::brokeOff();
    if (m_stop == Stop::cancelled || !m_reply) throw NetworkError::cancelled();
}

void HttpLines::drain() {
    const QByteArray bytes = m_reply->readAll();
    if (bytes.isEmpty() || m_stop != Stop::no) return;
    m_received += bytes.size();
    if (m_received > m_maxBytes) {
        stop(Stop::brokeOff);
        return;
    }
    m_pending.append(bytes);
    m_fresh = true;
}

QCoro::Task<void> HttpLines::receive() {
    while (true) {
        throwIfStopped();
        drain();
        throwIfStopped();
        if (m_fresh) {
            m_fresh = false;
            co_return;
        }
        if (m_reply->isFinished()) {
            ModelHttp::throwIfBroken(m_reply, false);
            m_ended = true;
            m_deadline.stop();
            co_return;
        }
        co_await ReplyProgress{m_reply, false};
    }
}

QCoro::Task<std::optional<QByteArray>> HttpLines::nextLine() {
    while (true) {
        throwIfStopped();
        if (std::optional<QByteArray> line = m_pending.take(m_ended)) co_return line;
        if (m_ended) co_return std::nullopt;
        co_await receive();
    }
}

QCoro::Task<QByteArray> HttpLines::rest() {
    while (!m_ended)
        co_await receive();
    co_return m_pending.takeAll();
}

} // namespace Platform
