#include "Platform/Wake.h"

#include <QSocketNotifier>
#include <cerrno>
#include <cstdint>
#include <sys/timerfd.h>
#include <unistd.h>

namespace Platform {

Wake &Wake::shared() {
    static Wake *wake = new Wake(QDBusConnection::systemBus()); // lives for the whole run
    return *wake;
}

Wake::Wake(const QDBusConnection &systemBus, QObject *parent)
    : QObject(parent)
    , m_bus(systemBus) {
    if (m_bus.isConnected()) {
        // Bound to the name: the same signal from any other sender is not logind's and is ignored.
        m_watchesSleep =
            m_bus.connect(logindService, logindPath, logindInterface, QStringLiteral("PrepareForSleep"), this,
                          SLOT(onPrepareForSleep(bool)));
    }

    // A real-time timer set for the far future that the kernel cancels whenever the clock is set.
    m_clockFd = timerfd_create(CLOCK_REALTIME, TFD_NONBLOCK | TFD_CLOEXEC);
    if (m_clockFd >= 0 && !armClockWatch()) {
        ::close(m_clockFd);
        m_clockFd = -1;
    }
    if (m_clockFd >= 0) {
        m_clockNotifier = new QSocketNotifier(m_clockFd, QSocketNotifier::Read, this);
        connect(m_clockNotifier, &QSocketNotifier::activated, this, [this] { onClockFd(); });
        m_clockRest.setSingleShot(true);
        m_clockRest.setInterval(clockRestMs);
        // A change during the rest left the descriptor readable: the notifier fires at once.
        connect(&m_clockRest, &QTimer::timeout, this, [this] { m_clockNotifier->setEnabled(true); });
    }
}

Wake::~Wake() {
    delete m_clockNotifier;
    if (m_clockFd >= 0) ::close(m_clockFd);
}

void Wake::onPrepareForSleep(bool sleeping) {
    if (!sleeping) emit woke();
}

bool Wake::armClockWatch() {
    itimerspec when{};
    when.it_value.tv_sec = 4102444800; // 2100-01-01: never reached, re-armed on every jump
    // ECANCELED: the clock was set again while arming; the watch is armed all the same, and that
    // change is told with the one being handled.
    return timerfd_settime(m_clockFd, TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET, &when, nullptr) == 0 ||
           errno == ECANCELED;
}

void Wake::onClockFd() {
    std::uint64_t expirations = 0;
    const ssize_t n = ::read(m_clockFd, &expirations, sizeof expirations);
    if (n < 0 && errno == EAGAIN) return;
    // ECANCELED: the clock was set. Anything else (the far-future expiry) is re-armed the same way.
    if (!armClockWatch()) {
        m_clockNotifier->setEnabled(false);
        return;
    }
    m_clockNotifier->setEnabled(false);
    m_clockRest.start();
    emit clockChanged();
}

} // namespace Platform
