#pragma once
// Tells when the machine woke from sleep (logind's PrepareForSleep(false) on the system bus) and when
// the wall clock was set (a jump of the real-time clock, as after NTP, a manual change or a resume).
// Timers run on the monotonic clock, which stands still during sleep and ignores clock changes, so
// anything due at a wall-clock time re-checks on these. Without a system bus, woke never fires.
//
// A clock set over and over (a time sync that steps it several times a second) must not wake the app
// at that pace: the first change is told at once, then at most one per clockRestMs, as the watch
// rests after each change and tells of any made meanwhile as one when the rest ends.
#include <QDBusConnection>
#include <QObject>
#include <QTimer>

class QSocketNotifier;

namespace Platform {

class Wake : public QObject {
    Q_OBJECT
public:
    static inline const QString logindService = QStringLiteral("org.freedesktop.login1");
    static inline const QString logindPath = QStringLiteral("/org/freedesktop/login1");
    static inline const QString logindInterface = QStringLiteral("org.freedesktop.login1.Manager");

    // On the system bus.
    static Wake &shared();
    explicit Wake(const QDBusConnection &systemBus, QObject *parent = nullptr);
    ~Wake() override;

    // Subscribed to logind's sleep signal.
    bool watchesSleep() const { return m_watchesSleep; }
    // Watching the real-time clock for jumps.
    bool watchesClock() const { return m_clockFd >= 0; }

    static constexpr int clockRestMs = 5000;

signals:
    void woke();
    void clockChanged();

private slots:
    void onPrepareForSleep(bool sleeping);

private:
    bool armClockWatch();
    void onClockFd();

    QDBusConnection m_bus;
    bool m_watchesSleep = false;
    int m_clockFd = -1;
    QSocketNotifier *m_clockNotifier = nullptr;
    QTimer m_clockRest;
};

} // namespace Platform
