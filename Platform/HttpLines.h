#pragma once
#include "Platform/Cancellation.h"
#include "Platform/HttpLineBuffer.h"

#include <QByteArray>
#include <QCoroTask>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>
#include <memory>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;

namespace Platform {

// An HTTP answer read as it arrives, line by line (server-sent events, or an error body), or whole.
// A line ends at a line feed, a carriage return or both; the line comes without its end. The
// answer is held to ModelHttp's bounds: past its bytes or its time it breaks off. Main thread only.
class HttpLines {
public:
    // Sends the request and waits for the answer's head (status and headers). Throws
    // NetworkError when no head arrives: nothing answered, the time-out of the request or the
    // answer's deadline ran out, or the cancellation fired.
    static QCoro::Task<std::unique_ptr<HttpLines>>
    open(QNetworkRequest request, QByteArray verb, QByteArray body, QPointer<Cancellation> cancellation = {});
    ~HttpLines();
    HttpLines(const HttpLines &) = delete;
    HttpLines &operator=(const HttpLines &) = delete;

    int status() const { return m_status; }
    // The next line, or nullopt once the answer has ended. Throws NetworkError when the answer
    // breaks off or passes its bounds, stalls for longer than the request's time-out, or is
    // cancelled.
    QCoro::Task<std::optional<QByteArray>> nextLine();
    // The rest of the answer, whole, once it has ended; throws as nextLine does.
    QCoro::Task<QByteArray> rest();
    // Ends the answer; a waiting nextLine throws NetworkError::cancelled.
    void abort();

private:
    enum class Stop { no, cancelled, brokeOff };

    HttpLines(QNetworkAccessManager *network, QNetworkReply *reply);
    void stop(Stop why);
    void throwIfStopped() const;
    // Moves what arrived into m_pending, counting it against the bounds.
    void drain();
    // Waits until more bytes are pending or the answer has ended.
    QCoro::Task<void> receive();

    QNetworkAccessManager *m_network;
    QPointer<QNetworkReply> m_reply;
    QMetaObject::Connection m_cancelConnection;
    QTimer m_deadline;
    HttpLineBuffer m_pending;
    qsizetype m_received = 0;
    qsizetype m_maxBytes = 0;
    int m_status = 0;
    Stop m_stop = Stop::no;
    bool m_ended = false;
    bool m_fresh = false; // bytes came into m_pending since the reader last looked
};

} // namespace Platform
