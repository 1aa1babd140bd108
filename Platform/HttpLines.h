#pragma once
#include "Platform/Cancellation.h"
#include "Platform/HttpLineBuffer.h"

#include <QByteArray>
#include <QCoroTask>
#include <QNetworkRequest>
#include <QPointer>
#include <memory>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;

namespace Platform {

// An HTTP answer read as it arrives, line by line (server-sent events, or an error body). A line
// ends at a line feed, a carriage return or both; the line comes without its end. Main thread only.
class HttpLines {
public:
    // Sends the request and waits for the answer's head (status and headers). Throws
    // NetworkError when no head arrives: nothing answered, the time-out of the request ran out,
    // or the cancellation fired.
    static QCoro::Task<std::unique_ptr<HttpLines>>
    open(QNetworkRequest request, QByteArray verb, QByteArray body, QPointer<Cancellation> cancellation = {});
    ~HttpLines();
    HttpLines(const HttpLines &) = delete;
    HttpLines &operator=(const HttpLines &) = delete;

    int status() const { return m_status; }
    // The next line, or nullopt once the answer has ended. Throws NetworkError when the answer
    // breaks off, stalls for longer than the request's time-out, or is cancelled.
    QCoro::Task<std::optional<QByteArray>> nextLine();
    // Ends the answer; a waiting nextLine throws NetworkError::cancelled.
    void abort();

private:
    HttpLines(QNetworkAccessManager *network, QNetworkReply *reply);

    QNetworkAccessManager *m_network;
    QPointer<QNetworkReply> m_reply;
    QMetaObject::Connection m_cancelConnection;
    HttpLineBuffer m_pending;
    int m_status = 0;
    bool m_cancelled = false;
    bool m_ended = false;
};

} // namespace Platform
