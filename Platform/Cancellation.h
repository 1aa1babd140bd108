#pragma once
#include <QObject>

namespace Platform {

// A way for a caller to give up on a running request: the request ends at once and its awaiting
// coroutine receives NetworkError::cancelled. Main thread only.
class Cancellation : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    void cancel();
    bool isCancelled() const { return m_cancelled; }

signals:
    void cancelled();

private:
    bool m_cancelled = false;
};

} // namespace Platform
