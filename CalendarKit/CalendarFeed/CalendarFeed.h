#pragma once
// Follows the student's school calendar export: keeps the link, downloads the calendar every six
// hours and after each wake from sleep, and turns it into the store's feed state (days off, early
// releases, delays) and homework items for assignments. Main thread only.
#include "CalendarKit/CalendarFeed/CalendarEvent.h"
#include "CalendarKit/Engine/FeedState.h"

#include <QCoroTask>
#include <QList>
#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>
#include <QSslCertificate>
#include <QString>
#include <QTimer>
#include <QUrl>
#include <chrono>
#include <optional>

namespace Platform {
class KeychainError;
class Wake;
} // namespace Platform

namespace CalendarKit {

class CalendarStore;

class CalendarFeed : public QObject {
    Q_OBJECT
public:
    // The sync period, and how long after the last sync (failed ones too) the timer and the wake
    // path sync again: a minute short of the period, so a timer that fires a little early still
    // syncs.
    static constexpr int every = 21600;
    static constexpr int dueAfter = 21540;
    // A download larger than this is not a school calendar.
    static constexpr qint64 maxDownloadBytes = 8 * 1024 * 1024;

    // The problem sentences shown by the Schoology section.
    static const QString notALink;
    static const QString cantReach;
    static const QString notAccepted;
    static const QString notACalendar;
    static QString noAnswer(int status);
    // The link downloaded fine but the keyring didn't take it: connect says so instead of success.
    static QString notKept(const Platform::KeychainError &error);

    // The outcome of one download: the calendar text or a problem sentence.
    struct Fetched {
        enum class Kind { calendar, problem };
        Kind kind;
        QString text;
        bool operator==(const Fetched &) const = default;
    };

    // The one feed of the running tool, made on first use, watching the machine's wake-ups.
    static CalendarFeed &shared();
    explicit CalendarFeed(Platform::Wake &wake, QObject *parent = nullptr);
    ~CalendarFeed() override;

    // Binds the store (a later call replaces it). The first call also starts the six-hour timer
    // and the wake watch and checks at once; later calls do nothing more. The task ends with that
    // first check.
    QCoro::Task<> start(CalendarStore *store);
    CalendarStore *store() const { return m_store; }
    // Syncs when a link is stored and the last sync is at least dueAfter seconds old.
    QCoro::Task<> syncIfDue();
    // Downloads the stored link and applies it, or records the problem. Returns at once while
    // another sync runs.
    QCoro::Task<> sync();
    // Checks and downloads a pasted link; on success stores it and applies the calendar. The
    // result is the problem sentence, or nullopt when the calendar is connected.
    QCoro::Task<std::optional<QString>> connect(QString pasted);
    // Rebuilds the feed state from a calendar text and imports its assignments.
    void apply(const QString &calendar);
    // Forgets the whole feed state at once and then the link. A sync still downloading is
    // dropped. Callers may await the removal of the link or leave it to run.
    QCoro::Task<> disconnect();
    // Whether a link is stored, as last learned from the keyring: at start, on every sync and by
    // connect and disconnect; connectedChanged tells of each change. It never waits.
    bool isConnected() const { return m_connected; }
    // Asks the keyring whether a link is stored, and updates isConnected.
    QCoro::Task<bool> checkConnected();
    bool isSyncing() const { return m_syncing; }

    QCoro::Task<Fetched> download(QUrl address);

    const QTimer *timer() const { return m_timer; }

    // Test hooks: trust another CA for downloads (verification stays on), shorten the timeout.
    void addCaCertificates(const QList<QSslCertificate> &certificates);
    void setRequestTimeout(std::chrono::milliseconds timeout);

signals:
    void connectedChanged();
    void syncingChanged();

private:
    void addHomework(const QList<CalendarEvent> &assignments, FeedState &feed);
    void setSyncing(bool on);
    void setConnected(bool on);

    Platform::Wake &m_wake;
    QPointer<CalendarStore> m_store;
    QTimer *m_timer = nullptr;
    bool m_syncing = false;
    bool m_connected = false;
    // Bumped by disconnect, so a download that was on its way is not applied afterwards.
    quint64 m_generation = 0;
    QNetworkAccessManager m_network;
    QList<QSslCertificate> m_extraCas;
    std::chrono::milliseconds m_timeout{30000};
};

} // namespace CalendarKit
