/*
 * Looks for a newer release in a feed, downloads and unpacks it, and hands the replacing of the
 * app folder to a shell script started just before this process quits. A check the user asks for
 * shows its outcome in the window, while a check by timer or wake works quietly and may leave an
 * unpacked release in m_staged, to be installed when the user is away or quits. Both roads end in
 * swap, which takes only folders recorded in m_freshFolders and uses m_swapping to keep a second
 * swap out. m_state drives the window through stateChanged. The long steps are coroutines, so code
 * after a co_await has to check that the updater still exists before touching it.
 */
#include "main/Updater/Updater.h"

#include "Platform/Defaults.h"
#include "Platform/Env.h"
#include "Platform/Notifications.h"
#include "Platform/PrivateFile.h"
#include "Platform/Wake.h"
#include "ThemeKit/Theme.h"
#include "ThemeKit/Windows/BringForward.h"
#include "main/Updater/AppBundle.h"
#include "main/Updater/BundleManifest.h"
#include "main/Updater/IdleTime.h"
#include "main/Updater/InstallScript.h"
#include "main/Updater/Leftovers.h"
#include "main/Updater/ReleaseDownload.h"
#include "main/Updater/ReleaseSignature.h"
#include "main/Updater/ReleaseUnpacker.h"
#include "main/Updater/UpdateError.h"
#include "main/Updater/UpdateFeed.h"
#include "main/Updater/UpdateView.h"
#include "main/Updater/UpdaterEnv.h"

#include <QApplication>
#include <QCoroFuture>
#include <QCoroNetworkReply>
#include <QCoroTimer>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QSslConfiguration>
#include <QStandardPaths>
#include <QTimer>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <unistd.h>

namespace Halvenor {

namespace {

// Reads one dotted piece of a version as a signed number, and gives 0 for anything else: "beta",
// an empty sign, or a number too large for 64 bits. The plus sign is removed by hand because
// from_chars accepts a leading minus but not a plus.
qint64 versionPart(const QString &part) {
    QByteArray digits = part.toLatin1();
    if (part.size() != digits.size()) return 0; // anything beyond ASCII
    if (digits.startsWith('+')) digits.remove(0, 1);
    const qsizetype first = digits.startsWith('-') ? 1 : 0;
    if (digits.size() == first) return 0;
    for (qsizetype i = first; i < digits.size(); ++i)
        if (digits[i] < '0' || digits[i] > '9') return 0;
    qint64 value = 0;
    const auto [end, error] = std::from_chars(digits.constData(), digits.constData() + digits.size(), value);
    if (error != std::errc() || end != digits.constData() + digits.size()) return 0;
    return value;
}

// Empty pieces are dropped and unreadable ones count as 0, so "1..2" gives 1, 2 and "1.beta.3"
// gives 1, 0, 3.
QList<qint64> versionParts(const QString &version) {
    QList<qint64> parts;
    for (const QString &part : version.split(QLatin1Char('.'), Qt::SkipEmptyParts))
        parts << versionPart(part);
    return parts;
}

// Flushed after each line, so a script reading the output through a pipe sees it at once and
// nothing is lost when the app quits.
void print(const QString &line) {
    std::fputs((line + QLatin1Char('\n')).toUtf8().constData(), stdout);
    std::fflush(stdout);
}

} // namespace

Updater &Updater::shared() {
    static Updater *instance = new Updater(); // lives for the whole run
    return *instance;
}

Updater::Updater(UpdaterSetup setup, QObject *parent)
    : QObject(parent)
    , m_setup(std::move(setup))
    , m_lastCheck(QDateTime::fromMSecsSinceEpoch(0, Qt::UTC))
    , m_nam(new QNetworkAccessManager(this)) {
    // With nothing stored, automatic updating counts as on.
    m_autoUpdate = Platform::Defaults::boolValue(QString::fromLatin1(autoUpdateKey)).value_or(true);
}

Updater::~Updater() {
    // The window is created without a parent, so no other object deletes it, and the view inside
    // holds a reference to this updater.
    delete m_window.data();
}

// The field is set before the signal goes out, so a listener that asks for the state reads the new
// one. Setting an equal state is silent.
void Updater::setState(const State &state) {
    if (m_state == state) return;
    m_state = state;
    emit stateChanged();
}

void Updater::setLatest(const std::optional<Release> &release) {
    if (m_latest == release) return;
    m_latest = release;
    emit latestChanged();
}

void Updater::setAutoUpdate(bool on) {
    // Written even when the value is unchanged, so that a choice equal to the default is stored as
    // a choice.
    Platform::Defaults::setValue(QString::fromLatin1(autoUpdateKey), on);
    if (m_autoUpdate == on) return;
    m_autoUpdate = on;
    emit autoUpdateChanged();
}

// A folder given in the setup counts only while it holds a manifest file. Without one the answer
// is none, not the running app, so a wrong folder never leads to the real one being replaced.
std::optional<QString> Updater::bundle() const {
    if (m_setup.bundle) {
        if (QFileInfo(QDir(*m_setup.bundle).filePath(BundleManifest::fileName)).isFile())
            return QDir::cleanPath(*m_setup.bundle);
        return std::nullopt;
    }
    return AppBundle::running();
}

namespace {
std::optional<BundleManifest> manifestOf(const std::optional<QString> &bundle) {
    if (!bundle) return std::nullopt;
    return BundleManifest::read(*bundle);
}
} // namespace

// Unlike bundle, this names the setup's folder without asking for a manifest, because start tidies
// these folders after an update that broke off, when the manifest may be gone. The move
// destination is added once, even if the app runs from there.
QStringList Updater::appFolders() const {
    if (m_setup.bundle) return {QDir::cleanPath(*m_setup.bundle)};
    QStringList folders;
    if (const auto running = AppBundle::running()) folders << *running;
    if (!folders.contains(moveDestination())) folders << moveDestination();
    return folders;
}

QString Updater::buildVersion() {
    return QStringLiteral(HVN_VERSION);
}

// No readable manifest means the version compiled in. A manifest that lacks a version means "0",
// which any release with a positive number in it beats.
QString Updater::versionOf(const std::optional<QString> &bundle) {
    const auto m = manifestOf(bundle);
    if (!m) return buildVersion();
    return m->version ? *m->version : QStringLiteral("0");
}

QString Updater::runningVersion() {
    return versionOf(AppBundle::running());
}

// An empty identifier is treated as a missing one, so callers have a single case to test.
std::optional<QString> Updater::bundleID() const {
    const auto m = manifestOf(bundle());
    if (!m || !m->identifier || m->identifier->isEmpty()) return std::nullopt;
    return m->identifier;
}

QString Updater::appName() const {
    const auto m = manifestOf(bundle());
    // A run without a manifest (the build tree) is still this product.
    return m && m->name ? *m->name : QStringLiteral("Halvenor");
}

QString Updater::current() const {
    return versionOf(bundle());
}

QString Updater::currentFixed() const {
    const auto m = manifestOf(bundle());
    return m && m->fixed ? *m->fixed : QString();
}

QString Updater::currentAdded() const {
    const auto m = manifestOf(bundle());
    return m && m->added ? *m->added : QString();
}

// Compares again on each call, so the answer follows both the last fetched release and the version
// now in the app folder.
bool Updater::updateAvailable() const {
    return m_latest && isNewer(m_latest->version, current());
}

// A running check is not counted as busy; checkNow and autoCheck test for it separately.
bool Updater::isBusy() const {
    return m_state.is(State::Kind::downloading) || m_state.is(State::Kind::installing);
}

// A staged release comes first: it is usually the latest one too, and offering to download it
// again would be misleading.
QString Updater::menuTitle() const {
    if (m_staged)
        return QStringLiteral("Restart to Update (Version ") + m_staged->release.version + QLatin1Char(')');
    if (updateAvailable())
        return QStringLiteral("Update to Version ") + m_latest->version + QStringLiteral("…");
    return QStringLiteral("Check for Updates…");
}

QString Updater::statusLine() const {
    const QString head = QStringLiteral("Version ") + current() + QStringLiteral(". ");
    if (m_staged)
        return head + QStringLiteral("Version ") + m_staged->release.version +
               QStringLiteral(" is downloaded and installs by itself when you step away.");
    if (updateAvailable())
        return head + QStringLiteral("Version ") + m_latest->version + QStringLiteral(" is available.");
    if (manualOnly)
        return head + QStringLiteral("Click Check for Updates to see if there’s a newer version.");
    if (m_autoUpdate) return head + QStringLiteral("New versions install by themselves.");
    return head + QStringLiteral("You’ll be asked before updating.");
}

QString Updater::siteName() {
    return QUrl(QStringLiteral(HVN_SITE_BASE)).host();
}

namespace {
// Drops every trailing slash, so the paths added by the callers, which begin with a slash, never
// produce a double one.
QString siteBase() {
    QString b = QStringLiteral(HVN_SITE_BASE);
    while (b.endsWith(QLatin1Char('/')))
        b.chop(1);
    return b;
}
} // namespace

QUrl Updater::downloadPage() {
    return QUrl(siteBase() + QStringLiteral("/download.html"));
}

QUrl Updater::feedURL() {
    // The environment can replace the feed, but fetch applies the same rules to that address.
    if (const auto feed = Platform::Env::value("HVN_UPDATE_FEED")) return QUrl(*feed);
    return QUrl(siteBase() + QStringLiteral("/updates.json"));
}

double Updater::firstCheck() {
    return UpdaterEnv::number("HVN_UPDATE_FIRST", 20);
}

double Updater::checkEvery() {
    return UpdaterEnv::number("HVN_UPDATE_EVERY", 14400);
}

double Updater::awayFor() {
    return UpdaterEnv::number("HVN_UPDATE_IDLE", 120);
}

double Updater::noteDelay() {
    return UpdaterEnv::number("HVN_UPDATE_NOTE_DELAY", 3);
}

void Updater::log(const QString &message) {
    if (UpdaterEnv::logOn()) print(QStringLiteral("updater: ") + message);
}

// Compares number by number, with the shorter version filled up with zeros. "1.10" is newer than
// "1.9" because 10 > 9, while "1.2" and "1.2.0" are equal, so neither is newer.
bool Updater::isNewer(const QString &a, const QString &b) {
    const QList<qint64> x = versionParts(a);
    const QList<qint64> y = versionParts(b);
    for (qsizetype i = 0; i < std::max(x.size(), y.size()); ++i) {
        const qint64 p = x.value(i, 0);
        const qint64 q = y.value(i, 0);
        if (p != q) return p > q;
    }
    return false;
}

// Blocks the calling thread until the program ends, with no time limit. A program that can't
// start, crashes or exits with anything but 0 gives false; its output is discarded.
bool Updater::run(const QString &path, const QStringList &arguments) {
    QProcess p;
    p.setStandardOutputFile(QProcess::nullDevice());
    p.setStandardErrorFile(QProcess::nullDevice());
    p.start(path, arguments);
    if (!p.waitForStarted(-1)) return false;
    p.waitForFinished(-1);
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

QByteArray Updater::publicKey() const {
    return m_setup.publicKey.isEmpty() ? ReleaseSignature::builtInKey() : m_setup.publicKey;
}

void Updater::quitApp() {
    // Queued: during the launch the main loop may not run yet.
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
}

// True means the program was started, not that it succeeded. It is detached because the script has
// to outlive this process. A launch function in the setup takes its place and receives the same
// environment.
bool Updater::launch(const QString &program, const QStringList &arguments) {
    const QProcessEnvironment env = InstallScript::environment();
    if (m_setup.launch) return m_setup.launch(program, arguments, env);
    QProcess p;
    p.setProgram(program);
    p.setArguments(arguments);
    p.setProcessEnvironment(env);
    p.setStandardOutputFile(QProcess::nullDevice());
    p.setStandardErrorFile(QProcess::nullDevice());
    return p.startDetached();
}

QCoro::Task<Updater::Release> Updater::fetch() {
    // Copied into the coroutine before the first wait: after it the updater may be gone, and the
    // rest of the function uses only its own locals.
    const QString appID = m_appID;
    const UpdateLimits limits = m_setup.limits;
    // The feed names what gets installed: it comes the way a download does, over https or from this
    // machine (a file too), on every hop of a redirect. A refusal reads as any failed check.
    const QUrl url = feedURL();
    if (!url.isLocalFile() && !ReleaseDownload::allowed(url)) throw UpdateError(checkFailed);
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    ReleaseDownload::holdRedirects(request);
    request.setTransferTimeout(20000);
    request.setRawHeader("Cache-Control", "no-cache");
    QSslConfiguration conf = QSslConfiguration::defaultConfiguration();
    // These certificates are added to the system's own, not put in their place.
    if (!m_setup.caCertificates.isEmpty()) conf.addCaCertificates(m_setup.caCertificates);
    request.setSslConfiguration(conf);

    QPointer<QNetworkReply> reply = m_nam->get(request);
    // Runs on every way out, the throws included. The reply belongs to the access manager and may
    // have been deleted with it, hence the guarded pointer.
    const auto dropReply = qScopeGuard([reply] {
        if (reply) reply->deleteLater();
    });
    // Qt reads ahead no further than this, so a feed that never ends never fills the memory.
    reply->setReadBufferSize(limits.feedBytes + 1);
    // Aborting from inside one of the reply's own signals would resume this coroutine there.
    const auto stop = [reply] {
        if (reply) QMetaObject::invokeMethod(reply.data(), &QNetworkReply::abort, Qt::QueuedConnection);
    };
    // The time-out above restarts on every byte; a feed that drips ends here.
    bool late = false;
    // Lives in this coroutine's frame, so its closure, which writes to late, can't run after the
    // frame is gone.
    QTimer deadline;
    deadline.setSingleShot(true);
    connect(&deadline, &QTimer::timeout, [&late, stop] {
        late = true;
        stop();
    });
    deadline.start(limits.feedMs);
    bool tooLarge = false;
    QByteArray body;
    // The reply may still signal after this coroutine has ended (it goes later): the closures that
    // see this frame are cut off with it.
    QObject watch;
    bool refused = false;
    ReleaseDownload::holdRedirects(reply.data(), &watch, [&refused, stop] {
        refused = true;
        stop();
    });
    // Turns an oversized feed away as soon as the headers announce it. The length may be missing
    // or untrue, so drain counts the real bytes as well.
    connect(reply.data(), &QNetworkReply::metaDataChanged, &watch, [&, stop] {
        if (!reply) return;
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > limits.feedBytes) {
            tooLarge = true;
            stop();
        }
    });
    // Moves what has arrived into body and stops the request once the limit is passed. With a
    // limit of 100 and 90 bytes held, a piece of 10 still fits and a piece of 11 drops the whole
    // body. After a refusal it goes on reading, but throws the bytes away.
    auto drain = [&] {
        if (!reply) return;
        const QByteArray piece = reply->readAll();
        if (tooLarge) return;
        if (body.size() + piece.size() > limits.feedBytes) {
            tooLarge = true;
            body.clear();
            stop();
            return;
        }
        body += piece;
    };
    connect(reply.data(), &QIODevice::readyRead, &watch, drain);
    co_await qCoro(reply.data()).waitForFinished();
    // The reply disappears together with the updater's access manager; nothing below may touch it
    // then.
    if (!reply) throw UpdateError(QStringLiteral("The request was cancelled."));
    // Collects what came in after the last readyRead. This can still set tooLarge, so the flags
    // are read only afterwards.
    drain();
    // The three flags come before the reply's own error: each of them aborts the request, and the
    // error would then only say that it was cancelled.
    if (refused) throw UpdateError(checkFailed);
    if (late) throw UpdateError(feedTimedOut);
    if (tooLarge) throw UpdateError(feedTooLarge);
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // A feed read from a file has no HTTP status, so a missing one is no failure.
    if (status.isValid() && status.toInt() != 200)
        throw UpdateError(QStringLiteral("The update server answered %1.").arg(status.toInt()));
    if (reply->error() != QNetworkReply::NoError) throw UpdateError(reply->errorString());
    co_return UpdateFeed::parse(body, appID);
}

void Updater::start(const QString &appID, const std::optional<QString> &afterUpdateNote) {
    m_appID = appID;
    m_afterUpdateNote = afterUpdateNote;
    // The timer exists once a start has gone all the way through; a later call then only replaces
    // the app ID and the note.
    if (m_timer) return;
    // An update killed half-way: the app folder back in place, what it left behind gone.
    for (const QString &folder : appFolders())
        Leftovers::tidy(folder);
    ReleaseDownload::removeLeftovers();
    // The self-test stands in for the normal launch: no news, no offer to move, no timers.
    if (UpdaterEnv::testOn()) {
        selfTest();
        return;
    }
    tellIfJustUpdated();
    offerMove();
    // Returns before the wake watch and the timers are made, so start sets up no checks of its
    // own.
    if (manualOnly) {
        setAutoUpdate(false);
        Platform::Defaults::setValue(QString::fromLatin1(autoUpdateKey), false);
        return;
    }

    // A check is made only if the last one is over an hour old, so waking often doesn't mean
    // asking often. m_lastCheck begins at 1970, so the first wake passes if no check has run yet.
    connect(&Platform::Wake::shared(), &Platform::Wake::woke, this, [this] {
        if (m_lastCheck.secsTo(QDateTime::currentDateTimeUtc()) > 3600) autoCheck();
    });
    if (const auto first = UpdaterEnv::waitMs(firstCheck())) {
        QPointer<Updater> self(this);
        QTimer::singleShot(*first, this, [self] {
            if (self) self->autoCheck();
        });
    }
    m_timer = new QTimer(this);
    m_timer->setTimerType(Qt::CoarseTimer);
    connect(m_timer, &QTimer::timeout, this, [this] { autoCheck(); });
    // The timer object stays even if there is no interval to start it with, because its existence
    // is what marks the updater as started.
    if (const auto every = UpdaterEnv::repeatMs(checkEvery())) m_timer->start(*every);
}

// The check behind the user's click. With a release already staged there is nothing to fetch and
// the window goes straight to ready. Otherwise the window comes forward even if work is under way,
// so the click always shows something.
void Updater::checkNow() {
    if (m_staged) {
        setState(State::ready());
        showWindow();
        return;
    }
    showWindow();
    if (isBusy() || m_state.is(State::Kind::checking)) return;
    setState(State::checking());
    // The pointer is passed as a parameter, not captured: a coroutine keeps its parameters in its
    // frame, while captures would die with this temporary lambda at the first wait.
    [](QPointer<Updater> self) -> QCoro::Task<> {
        std::optional<Release> release;
        try {
            release = co_await self->fetch();
        } catch (...) {
            // Whatever went wrong, the user gets the one sentence.
        }
        if (!self) co_return;
        if (!release) {
            self->setState(State::failed(checkFailed));
            co_return;
        }
        // Set before the state, so a view that redraws on the state change already finds the
        // release it has to describe.
        self->setLatest(release);
        self->setState(isNewer(release->version, self->current()) ? State::available() : State::upToDate());
    }(this);
}

QCoro::Task<> Updater::autoCheck() {
    // Noted before the early return and before the result is known, so skipped and failed checks
    // count towards the hour that the wake handler waits.
    m_lastCheck = QDateTime::currentDateTimeUtc();
    if (isBusy() || m_state.is(State::Kind::checking) || m_staged) co_return;
    QPointer<Updater> self(this);
    std::optional<Release> release;
    try {
        release = co_await fetch();
    } catch (...) {
        co_return; // the next timer or wake tries again
    }
    if (!self) co_return;
    setLatest(release);
    if (!isNewer(release->version, current())) {
        log(QStringLiteral("up to date (") + current() + QLatin1Char(')'));
        co_return;
    }
    log(QStringLiteral("version ") + release->version + QStringLiteral(" is out"));
    // Without automatic updating, or in a folder that can't be replaced, nothing is downloaded and
    // the user is only told.
    if (m_autoUpdate && !installProblem()) {
        const UpdateResult prepared = co_await prepare(*release);
        if (!self) co_return;
        if (prepared.ok()) {
            // From here on checkNow, autoCheck and install use this release without fetching
            // another.
            m_staged = Staged{*release, prepared.path};
            // Other states, such as what's new or a failure, stay on screen; the staged release
            // shows the next time the user checks.
            if (m_state.is(State::Kind::available) || m_state.is(State::Kind::idle)) setState(State::ready());
            log(QStringLiteral("downloaded and checked ") + release->version +
                QStringLiteral("; waiting for a quiet moment"));
            waitForQuietMoment();
        } else {
            log(QStringLiteral("automatic download failed: ") + prepared.error->message());
            // The quiet road failed, so the user gets the ordinary offer and the error goes only
            // to the log.
            setState(State::available());
            remind(*release);
        }
        co_return;
    }
    setState(State::available());
    remind(*release);
}

// Brings the window up at most once in 20 hours (72000 seconds) for one version. If it was shown
// at second 1000000, a check at 1050000 stays silent and one at 1072001 shows it again. The
// version is part of the key, so a newer release doesn't wait for the older one's pause.
void Updater::remind(const Release &release) {
    const QString key = shownKeyPrefix + release.version;
    const double shown = Platform::Defaults::value(key, 0).toDouble();
    const double now = double(QDateTime::currentMSecsSinceEpoch()) / 1000.0;
    if (now - shown > 72000) {
        Platform::Defaults::setValue(key, now);
        showWindow();
    }
}

void Updater::waitForQuietMoment() {
    delete m_quietTimer;
    m_quietTimer = new QTimer(this);
    // Looks every 20 seconds, so with the default of 120 the install begins some 120 to 140
    // seconds after the user leaves. For waits under 10 seconds it looks every second.
    m_quietTimer->setInterval(awayFor() < 10 ? 1000 : 20000);
    QPointer<Updater> self(this);
    connect(m_quietTimer, &QTimer::timeout, this, [self] {
        if (self) self->installIfQuiet();
    });
    m_quietTimer->start();
    // The quit handler is connected once for the updater's life, though the timer is made anew for
    // each staged release.
    if (!m_quitWatch) {
        m_quitWatch = true;
        connect(qApp, &QCoreApplication::aboutToQuit, this, [this] { installOnQuit(); });
    }
}

// Builds the window on first use and keeps it: closing only hides it, and the next call brings the
// same one forward. The fixed size constraint makes the window follow its content as the view
// changes layout.
void Updater::showWindow() {
    if (!m_window) {
        auto *w = new QWidget(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                                           Qt::CustomizeWindowHint);
        w->setWindowTitle(appName() + QStringLiteral(" Update"));
        auto *layout = new QVBoxLayout(w);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSizeConstraint(QLayout::SetFixedSize);
        QPointer<Updater> self(this);
        layout->addWidget(new UpdateView(*this, [self] {
            if (self) self->closeWindow();
        }));
        ThemeKit::hvnTheme(w);
        // Gives the window its real size before it is centred; otherwise the middle would be
        // worked out from a placeholder size.
        w->adjustSize();
        if (const QScreen *screen = QGuiApplication::primaryScreen())
            w->move(screen->availableGeometry().center() - w->rect().center());
        m_window = w;
    }
    ThemeKit::bringForward(m_window);
}

void Updater::closeWindow() {
    if (m_window) m_window->close();
    // An offer, a staged release or running work outlives the closed window and is there when it
    // opens again. Finished messages, such as up to date or a failure, are cleared.
    if (!isBusy() && !m_state.is(State::Kind::available) && !m_state.is(State::Kind::ready))
        setState(State::idle());
}

// Tells the user about an update that went in while they were away or quitting. installIfQuiet and
// installOnQuit leave the old version under this key before they swap; install itself leaves none.
void Updater::tellIfJustUpdated() {
    const QString key = QString::fromLatin1(updatedFromKey);
    if (!Platform::Defaults::contains(key)) return;
    const QString old = Platform::Defaults::value(key).toString();
    // Removed before anything else is decided, so the news comes once, even if a later step
    // returns early.
    Platform::Defaults::remove(key);
    // The same version as before means the swap never took place, so there is nothing to tell.
    if (old == current()) return;
    if (!bundleID()) return;
    log(QStringLiteral("updated from ") + old + QStringLiteral(" to ") + current());
    // Without notes to show, a notification is enough; with notes, the window opens after a short
    // delay.
    if (currentFixed().isEmpty() && currentAdded().isEmpty()) {
        Platform::NotificationRequest note;
        note.identifier = updatedNotification;
        note.title = appName() + QStringLiteral(" updated");
        note.body = QStringLiteral("You now have version ") + current() +
                    QStringLiteral(". Everything you set up is still here.");
        note.sound = false;
        // The request is a parameter so that it lives in the coroutine's frame until the
        // notification has been shown.
        [](Platform::NotificationRequest request) -> QCoro::Task<> {
            try {
                co_await Platform::Notifications::shared().show(std::move(request));
            } catch (...) {
                // No notification server: the news is not offered again.
            }
        }(note);
        return;
    }
    if (const auto delay = UpdaterEnv::waitMs(noteDelay())) {
        QPointer<Updater> self(this);
        QTimer::singleShot(*delay, this, [self] {
            if (self) self->showWhatsNew();
        });
    }
}

void Updater::showWhatsNew() {
    // Showing the news would replace the progress of a running download or install.
    if (isBusy()) return;
    setState(State::whatsNew());
    showWindow();
}

// The closing slashes matter: an app in Downloads matches, one in a folder called Downloads2
// doesn't.
bool Updater::offersMoveFrom(const QString &bundle, const QString &home) {
    return bundle.startsWith(home + QStringLiteral("/Downloads/")) ||
           bundle.startsWith(QStringLiteral("/media/")) || bundle.startsWith(QStringLiteral("/run/media/"));
}

bool Updater::offersMove() const {
    const auto b = bundle();
    return b && offersMoveFrom(*b, QDir::homePath());
}

QString Updater::moveDestination() {
    return QDir::homePath() + QStringLiteral("/Applications/Halvenor");
}

void Updater::offerMove() {
    // Without an identifier in the manifest there is no offer, since moveToApplications compares
    // identifiers to decide whether to copy.
    if (!offersMove() || !bundleID()) return;
    const QString name = appName();
    QMessageBox ask;
    ask.setIcon(QMessageBox::Question);
    ask.setText(QStringLiteral("Move ") + name +
                QStringLiteral(" to your Applications folder in your home folder?"));
    ask.setInformativeText(
        name + QStringLiteral(" is running from your Downloads folder, so it can’t update itself. In "
                              "Applications it can install new versions and fixes when you choose "
                              "Update Now. Your settings stay the same."));
    QPushButton *move = ask.addButton(QStringLiteral("Move to Applications"), QMessageBox::AcceptRole);
    ask.addButton(QStringLiteral("Not Now"), QMessageBox::RejectRole);
    ask.setDefaultButton(move);
    ask.activateWindow();
    ask.exec();
    // Closing the box counts as Not Now. exec has held up start until this point, so the timers
    // are not running yet.
    if (ask.clickedButton() != move) return;
    if (const auto problem = moveToApplications()) {
        QMessageBox failed;
        failed.setIcon(QMessageBox::Warning);
        failed.setText(QStringLiteral("Couldn’t move ") + name);
        failed.setInformativeText(*problem);
        failed.exec();
    }
}

// Copies the app to its destination, starts the script that reopens it there and quits. Returns
// nothing on success, else the sentence to show. Any older copy goes to the trash only after the
// new one has been copied in full.
std::optional<QString> Updater::moveToApplications() {
    const QString name = appName();
    const QString replaceFailed =
        QStringLiteral("Your computer didn’t let ") + name +
        QStringLiteral(" replace the copy in Applications. Drag it there yourself in Files.");
    const QString copyFailed =
        QStringLiteral("Your computer didn’t let ") + name +
        QStringLiteral(" copy itself into Applications. Drag it there yourself in Files.");
    const auto source = bundle();
    if (!source) return copyFailed;
    const QString dest = moveDestination();
    const QFileInfo destInfo(dest);
    QDir().mkpath(destInfo.absolutePath());

    bool copy = true;
    // A link whose target is gone doesn't count as existing, yet it occupies the name, so links
    // are asked about separately.
    if (destInfo.exists() || destInfo.isSymLink()) {
        const auto there = BundleManifest::read(dest);
        const QString version = there && there->version ? *there->version : QStringLiteral("0");
        const std::optional<QString> id = there ? there->identifier : std::nullopt;
        // The copy already there is kept if it is the same app and at least as new. Running 1.4
        // keeps a 1.4 or 1.5 and merely opens it, but replaces a 1.3. A different app, or a folder
        // without a manifest, is replaced.
        if (id == bundleID() && !isNewer(current(), version)) copy = false;
    }
    if (copy) {
        // Copy under a temporary name first: a failed copy never leaves the folder without a copy.
        const QString incoming = ReleaseUnpacker::makeFreshFolder(dest);
        if (incoming.isEmpty()) return copyFailed;
        // On success the copy has been renamed out of this folder and only the empty shell is
        // removed; on failure the partial copy goes with it.
        const auto dropIncoming = qScopeGuard([incoming] { QDir(incoming).removeRecursively(); });
        const QString copied = QDir(incoming).filePath(QStringLiteral("Halvenor"));
        // The -a keeps permissions, times and links as they are, and the -- stops a path that
        // begins with a dash from being read as an option.
        if (!run(QStringLiteral("/bin/cp"), {QStringLiteral("-a"), QStringLiteral("--"), *source, copied}))
            return copyFailed;
        QString trashed;
        if (destInfo.exists() || destInfo.isSymLink()) {
            // Qt 6.4 moves into a folder relative to the working directory when it can't set up the
            // home trash; make sure the trash's parent is there, and take a relative answer as failure.
            Platform::PrivateFile::makeFolder(
                QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
            if (!QFile::moveToTrash(dest, &trashed)) return replaceFailed;
            if (QDir::isRelativePath(trashed)) {
                QDir().rename(trashed, dest);
                return replaceFailed;
            }
        }
        // If the new copy can't take its place, the old one is fetched back from the trash, so the
        // destination isn't left empty.
        if (!QDir().rename(copied, dest)) {
            if (!trashed.isEmpty()) QDir().rename(trashed, dest);
            return copyFailed;
        }
    }
    if (!launch(QStringLiteral("/bin/sh"),
                InstallScript::moveArguments(QCoreApplication::applicationPid(), dest)))
        return QStringLiteral("Couldn’t reopen ") + name +
               QStringLiteral(" from Applications. Open it from there yourself.");
    // Keeps installOnQuit from starting a staged install while the app quits for the move.
    m_swapping = true;
    quitApp();
    return std::nullopt;
}

// Runs one check and install without the user and prints the steps to stdout. A failed check, no
// newer version and a failed install each quit the app here; after a successful install swap does
// it.
QCoro::Task<> Updater::selfTest() {
    QPointer<Updater> self(this);
    print(QStringLiteral("update test: ") + appName() + QLatin1Char(' ') + current() +
          QStringLiteral(", feed ") + feedURL().toString(QUrl::FullyEncoded));
    std::optional<Release> release;
    QString problem;
    try {
        release = co_await fetch();
    } catch (const UpdateError &e) {
        problem = e.message();
    } catch (const std::exception &e) {
        problem = QString::fromUtf8(e.what());
    }
    if (!self) co_return;
    if (!release) {
        print(QStringLiteral("update test: check failed: ") + problem);
        quitApp();
        co_return;
    }
    setLatest(release);
    print(QStringLiteral("update test: newest is ") + release->version + QStringLiteral(", newer: ") +
          (updateAvailable() ? QStringLiteral("true") : QStringLiteral("false")));
    if (!isNewer(release->version, current())) {
        quitApp();
        co_return;
    }
    install(!UpdaterEnv::noRelaunch());
    // A successful swap leaves the state at installing, so this loop then runs until the app
    // quits. Only a failure lets it end.
    while (self && self->isBusy())
        co_await QCoro::sleepFor(std::chrono::milliseconds(100));
    if (!self) co_return;
    if (m_state.is(State::Kind::failed)) {
        print(QStringLiteral("update test: FAILED: ") + m_state.message);
        quitApp();
    }
}

// A staged release is swapped in at once; otherwise the latest one is downloaded first. Does
// nothing if no release is known or work is already under way. Without a value for relaunch the
// environment decides.
void Updater::install(std::optional<bool> relaunch) {
    const bool reopen = relaunch.value_or(!UpdaterEnv::noRelaunch());
    if (m_staged) {
        swap(m_staged->app, reopen, false);
        return;
    }
    if (!m_latest || isBusy()) return;
    if (const auto problem = installProblem()) {
        setState(State::failed(*problem));
        return;
    }
    download(*m_latest, reopen);
}

std::optional<QString> Updater::installProblem() const {
    return installProblemAt(bundle(), appName());
}

// Returns the reason the app can't replace itself, as a sentence for the user, or nothing if it
// can. Removable media are tested before the permissions, because there the advice is to move the
// app, even if the folder is writable.
std::optional<QString> Updater::installProblemAt(const std::optional<QString> &bundle, const QString &name) {
    const QString cannot = QStringLiteral("Your computer doesn’t let ") + name +
                           QStringLiteral(" replace itself in this folder. Download the new version from ") +
                           siteName() + QStringLiteral(" instead.");
    if (!bundle) return cannot;
    if (bundle->startsWith(QStringLiteral("/media/")) || bundle->startsWith(QStringLiteral("/run/media/")))
        return QStringLiteral("First drag ") + name +
               QStringLiteral(
                   " into your Applications folder in your home folder in Files and open it from there. "
                   "Then it can update itself.");
    const QFileInfo self(*bundle);
    // The parent has to be writable as well, since exchanging the app folder changes an entry in
    // its parent.
    if (QFileInfo(self.absolutePath()).isWritable() && self.isWritable()) return std::nullopt;
    return cannot;
}

UpdateResult Updater::unpack(const QString &zip, const Release &release, const QString &bundleID,
                             const QString &target, const QByteArray &publicKey, const UpdateLimits &limits) {
    return ReleaseUnpacker::unpack(zip, release, bundleID, target, publicKey, limits);
}

// The road the user sees: the state goes from downloading to installing, and every failure on the
// way ends in failed with its sentence.
QCoro::Task<> Updater::download(Release release, bool relaunch) {
    setState(State::downloading(0));
    QPointer<Updater> self(this);
    // Tasks and closures are named locals, not temporaries inside co_await: g++ 12 destroys such
    // temporaries twice in coroutines.
    std::function<void(double)> progress = [self](double fraction) {
        // A late report never overwrites installing or failed.
        if (self && self->m_state.is(State::Kind::downloading)) self->setState(State::downloading(fraction));
    };
    QCoro::Task<UpdateResult> fetching =
        ReleaseDownload::fetch(*m_nam, release.url, ReleaseDownload::Road::interactive,
                               m_setup.caCertificates, m_setup.limits, std::move(progress));
    const UpdateResult fetched = co_await std::move(fetching);
    if (!self) co_return;
    if (!fetched.ok()) {
        setState(State::failed(fetched.error->message()));
        co_return;
    }
    setState(State::installing());
    const QString id = bundleID().value_or(QString());
    // Asked again after the download, because the app folder may have changed or vanished
    // meanwhile. Unpacking is then skipped, so the zip is deleted here.
    const auto target = bundle();
    if (!target) {
        QFile::remove(fetched.path);
        setState(State::failed(*installProblem()));
        co_return;
    }
    QFuture<UpdateResult> unpacking =
        unpackInBackground(fetched.path, release, id, *target, publicKey(), m_setup.limits);
    const UpdateResult unpacked = co_await unpacking;
    if (!self) co_return;
    if (!unpacked.ok()) {
        setState(State::failed(unpacked.error->message()));
        co_return;
    }
    // Has to come before swap, which refuses any app whose parent folder isn't in this set.
    m_freshFolders.insert(unpacked.folder);
    swap(unpacked.path, relaunch, false);
}

// Everything is passed and captured by value, so the worker thread never reads the updater, which
// may be destroyed while it unpacks.
QFuture<UpdateResult> Updater::unpackInBackground(QString zip, Release release, QString id, QString target,
                                                  QByteArray key, UpdateLimits limits) {
    return QtConcurrent::run(
        [zip, release, id, target, key, limits] { return unpack(zip, release, id, target, key, limits); });
}

// The quiet counterpart of download: it touches neither the state nor the window and returns the
// result, leaving autoCheck to stage it or to fall back to asking.
QCoro::Task<UpdateResult> Updater::prepare(Release release) {
    QPointer<Updater> self(this);
    QCoro::Task<UpdateResult> fetching = ReleaseDownload::fetch(
        *m_nam, release.url, ReleaseDownload::Road::quiet, m_setup.caCertificates, m_setup.limits);
    const UpdateResult fetched = co_await std::move(fetching);
    if (!fetched.ok()) co_return fetched;
    // With the updater gone there is no target either, so this one test also protects the member
    // calls further down.
    const auto target = self ? bundle() : std::nullopt;
    if (!target) {
        QFile::remove(fetched.path);
        co_return UpdateResult::failure(ReleaseUnpacker::noRoom);
    }
    QFuture<UpdateResult> unpacking = unpackInBackground(
        fetched.path, release, bundleID().value_or(QString()), *target, publicKey(), m_setup.limits);
    const UpdateResult unpacked = co_await unpacking;
    if (self && unpacked.ok()) m_freshFolders.insert(unpacked.folder);
    co_return unpacked;
}

// Starts the install script for an unpacked app and quits so that it can do its work. The quitting
// flag says the app is already on its way out. A refusal or a failed launch ends in the failed
// state.
void Updater::swap(const QString &app, bool relaunch, bool quitting) {
    if (m_swapping) return;
    const QString failed = QStringLiteral("Couldn’t install the update. Download it from ") + siteName() +
                           QStringLiteral(" instead.");
    const auto target = bundle();
    // The script deletes the new bundle's parent folder: only ever one that unpack made for this update.
    if (!target || !m_freshFolders.contains(QFileInfo(app).absolutePath())) {
        setState(State::failed(failed));
        return;
    }
    // Set before the launch, and left set on success, so the quit that follows doesn't install a
    // second time through installOnQuit.
    m_swapping = true;
    if (launch(QStringLiteral("/bin/sh"),
               InstallScript::installArguments(QCoreApplication::applicationPid(), *target, app, relaunch))) {
        // The app argument may refer to the path inside m_staged, so it must not be read after
        // this.
        m_staged.reset();
        if (!quitting) quitApp();
        return;
    }
    // Cleared so that the user can try again; the staged release, if there is one, is still held.
    m_swapping = false;
    setState(State::failed(failed));
}

// Called by the quiet timer. Installs only if the user has been away long enough, the app reports
// no work of its own and the update window is closed; otherwise the next tick asks again.
void Updater::installIfQuiet() {
    if (!m_staged || m_swapping) return;
    const std::optional<double> idle = idleSeconds ? idleSeconds() : IdleTime::seconds();
    // If the idle time can't be told, nothing is installed. Written as a negated comparison so
    // that a value that is not a number is refused too.
    if (!idle || !(*idle >= awayFor())) return;
    if (busy && busy()) return;
    if (m_window && m_window->isVisible()) return;
    log(QStringLiteral("installing ") + m_staged->release.version + QStringLiteral(" now (away for ") +
        QString::number(qint64(std::trunc(*idle))) + QStringLiteral("s)"));
    // Stored before the swap, because the app quits right after it. At this point current still
    // gives the old version, which the next launch compares with its own.
    Platform::Defaults::setValue(QString::fromLatin1(updatedFromKey), current());
    swap(m_staged->app, !UpdaterEnv::noRelaunch(), false);
}

void Updater::installOnQuit() {
    if (!m_staged || m_swapping) return;
    log(QStringLiteral("installing ") + m_staged->release.version + QStringLiteral(" as the app quits"));
    Platform::Defaults::setValue(QString::fromLatin1(updatedFromKey), current());
    // No relaunch, because the user chose to quit, and no second request to quit.
    swap(m_staged->app, false, true);
}

} // namespace Halvenor
