#pragma once
// The one HTTP exchange of the model clients: a whole answer, or the head of an answer that is
// then read line by line (HttpLines). Each exchange has a network manager of its own, made and
// dropped with it, so nothing outlives the application object. Main thread only.
#include "Platform/Cancellation.h"
#include "Platform/HttpAnswer.h"

#include <QByteArray>
#include <QCoroTask>
#include <QNetworkRequest>
#include <QPointer>
#include <QSslConfiguration>
#include <QUrl>
#include <chrono>

class QNetworkReply;

namespace Platform::ModelHttp {

// Only https goes to another machine; plain http only to a loopback address (a local model server
// or a test's fake). Anything else throws NetworkError::insecure before a byte is sent.
void checkAddress(const QUrl &url);

// A request for the url with the time-out (the longest wait without data), no caching, and the
// trusted CAs: the system's, plus those a test added.
QNetworkRequest request(const QUrl &url, std::chrono::milliseconds timeout);

// The bounds of every answer, whole or streamed, beside its request's time-out: the bytes of its
// body and the time from sending to its last byte. Far above a real answer (a few thousand
// tokens, in a stream of a few hundred bytes per token, from a slow local model), far below what
// would fill memory or hold a chat for good. Going over either ends the answer with
// NetworkError::brokeOff.
inline constexpr qsizetype maxAnswerBytes = 8 * 1024 * 1024;
inline constexpr std::chrono::milliseconds answerDeadline = std::chrono::minutes(15);
qsizetype answerBytes();
std::chrono::milliseconds answerTime();
// Test only: tighter bounds for the requests sent afterwards; without arguments, the ones above.
void setAnswerBounds(qsizetype bytes = maxAnswerBytes, std::chrono::milliseconds deadline = answerDeadline);

// Sends and waits for the whole answer. Throws NetworkError when there is no complete answer.
QCoro::Task<HttpAnswer> send(QNetworkRequest request, QByteArray verb, QByteArray body,
                             QPointer<Cancellation> cancellation = {});

// Throws NetworkError when the reply ended without a whole answer: nothing answered, it broke off,
// its time-out ran out or it was cancelled. An HTTP error status is an answer, not a failure.
void throwIfBroken(QNetworkReply *reply, bool cancelled);

// Tests: trust these CAs as well, for every later request of the model clients.
void addCaCertificates(const QList<QSslCertificate> &certificates);

} // namespace Platform::ModelHttp
