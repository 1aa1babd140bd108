#pragma once
// The self-updater: one object on the main thread that reads the update feed when asked, downloads
// and verifies a release, swaps it in through a script that outlives the app, and tells what is
// new afterwards. In manual-only mode (the program's) it never checks, downloads or installs by
// itself; the automatic mode's timers, quiet-moment install and install-on-quit are built for the
// flag left false.
#include "main/Updater/UpdateRelease.h"
#include "main/Updater/UpdateResult.h"
#include "main/Updater/UpdateState.h"
#include "main/Updater/UpdaterSetup.h"

#include <QCoroTask>
#include <QDateTime>
#include <QFuture>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QUrl>
#include <functional>
#include <optional>

class QNetworkAccessManager;
class QTimer;
#include <QWidget>

namespace Halvenor {

class Updater : public QObject {
    Q_OBJECT
public:
    using Release = UpdateRelease;
    using State = UpdateState;
    struct Staged {
        Release release;
        QString app;
        bool operator==(const Staged &) const = default;
    };

    static constexpr const char *autoUpdateKey = "hvnAutoUpdate";
    static constexpr const char *updatedFromKey = "hvnUpdatedFrom";
    static inline const QString shownKeyPrefix = QStringLiteral("hvnUpdateShown-");
    static inline const QString updatedNotification = QStringLiteral("hvn-updated");
    // What fetch() throws for a feed that never ends or never stops growing.
    static inline const QString feedTimedOut = QStringLiteral("The request timed out.");
    static inline const QString feedTooLarge = QStringLiteral("The update information is too large.");
    static inline const QString checkFailed =
        QStringLiteral("Couldn’t check for updates. Check your internet connection and try again.");

    // Set before anything else runs by the program; chooses manual-only mode.
    static inline bool manualOnly = false;

    // The one instance of the program, made on first use with the built-in key.
    static Updater &shared();
    explicit Updater(UpdaterSetup setup = {}, QObject *parent = nullptr);
    ~Updater() override;

    // Published state.
    const State &state() const { return m_state; }
    void setState(const State &state);
    const std::optional<Release> &latest() const { return m_latest; }
    void setLatest(const std::optional<Release> &release);
    bool autoUpdate() const { return m_autoUpdate; }
    // Every assignment stores the value under "hvnAutoUpdate".
    void setAutoUpdate(bool on);

    // Lets the host veto an automatic install while it is in the middle of something.
    std::function<bool()> busy = [] { return false; };
    // Seconds without input; the X11 screen-saver extension unless a test gives its own.
    std::function<std::optional<double>()> idleSeconds;

    const std::optional<QString> &afterUpdateNote() const { return m_afterUpdateNote; }
    const QString &appID() const { return m_appID; }
    const std::optional<Staged> &staged() const { return m_staged; }
    bool swapping() const { return m_swapping; }
    QWidget *window() const { return m_window; }
    QTimer *timer() const { return m_timer; }
    QTimer *quietTimer() const { return m_quietTimer; }
    QDateTime lastCheck() const { return m_lastCheck; }

    // From the running bundle's manifest, read each time.
    std::optional<QString> bundle() const;
    std::optional<QString> bundleID() const;
    QString appName() const;
    // The manifest's version; the build's own when there is no manifest (a run from the build tree).
    QString current() const;
    static QString buildVersion();
    static QString versionOf(const std::optional<QString> &bundle);
    // current() of the running program, for views that have no updater at hand.
    static QString runningVersion();
    QString currentFixed() const;
    QString currentAdded() const;

    bool updateAvailable() const;
    bool isBusy() const;
    QString menuTitle() const;
    QString statusLine() const;

    static QString siteName();
    static QUrl downloadPage();
    static QUrl feedURL();
    static double firstCheck();
    static double checkEvery();
    static double awayFor();
    static double noteDelay();

    // "updater: " + message on standard output when HVN_UPDATE_LOG is present.
    static void log(const QString &message);
    // Dotted numeric versions: true when a is newer than b.
    static bool isNewer(const QString &a, const QString &b);
    // Runs a program with output discarded and waits; true when it started and exited with 0.
    static bool run(const QString &path, const QStringList &arguments);

    // This app's entry of the feed. Throws UpdateError with the network's, the JSON parser's or
    // the feed's own sentence.
    QCoro::Task<Release> fetch();

    // Once at launch: what's new, the move offer, the mode (or the self-test under HVN_UPDATE_TEST).
    void start(const QString &appID, const std::optional<QString> &afterUpdateNote = std::nullopt);
    // The user's "Check for Updates…".
    void checkNow();
    void showWindow();
    // The update window's buttons that dismiss it.
    void closeWindow();
    void showWhatsNew();

    // Installs the staged release, else downloads, verifies and installs `latest`. Relaunch defaults
    // to true unless HVN_UPDATE_NO_RELAUNCH is present.
    void install(std::optional<bool> relaunch = std::nullopt);
    // Why this copy can't replace itself where it lies, or nullopt.
    std::optional<QString> installProblem() const;
    static std::optional<QString> installProblemAt(const std::optional<QString> &bundle,
                                                   const QString &appName);
    // The archive check and unpack beside `target` (blocking).
    static UpdateResult unpack(const QString &zip, const Release &release, const QString &bundleID,
                               const QString &target, const QByteArray &publicKey,
                               const UpdateLimits &limits = {});
    // The quiet download of the automatic mode: the verified app, or the sentence.
    QCoro::Task<UpdateResult> prepare(Release release);

    // Automatic mode.
    QCoro::Task<> autoCheck();
    void installIfQuiet();
    void installOnQuit();

    // The apps folder offer: whether the running location gets it, and the move itself (nullopt
    // when the reopening script runs and the app is quitting, else the sentence to show).
    bool offersMove() const;
    static bool offersMoveFrom(const QString &bundle, const QString &home);
    static QString moveDestination();
    std::optional<QString> moveToApplications();

signals:
    void stateChanged();
    void latestChanged();
    void autoUpdateChanged();

private:
    // Where an installed app folder is expected: the running one and the apps folder's.
    QStringList appFolders() const;
    void tellIfJustUpdated();
    void offerMove();
    QCoro::Task<> selfTest();
    QCoro::Task<> download(Release release, bool relaunch);
    static QFuture<UpdateResult> unpackInBackground(QString zip, Release release, QString id, QString target,
                                                    QByteArray key, UpdateLimits limits);
    void swap(const QString &app, bool relaunch, bool quitting);
    void waitForQuietMoment();
    void remind(const Release &release);
    bool launch(const QString &program, const QStringList &arguments);
    QByteArray publicKey() const;
    void quitApp();

    UpdaterSetup m_setup;
    State m_state;
    std::optional<Release> m_latest;
    bool m_autoUpdate = true;
    std::optional<QString> m_afterUpdateNote;
    QString m_appID;
    std::optional<Staged> m_staged;
    QPointer<QWidget> m_window;
    QTimer *m_timer = nullptr;
    QTimer *m_quietTimer = nullptr;
    bool m_quitWatch = false;
    bool m_swapping = false;
    QDateTime m_lastCheck;
    QNetworkAccessManager *m_nam = nullptr;
    // Folders unpack made for this run: the only ones the install script may remove.
    QSet<QString> m_freshFolders;
};

} // namespace Halvenor
