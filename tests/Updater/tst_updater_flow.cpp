// The updater's flows against an HTTPS server on loopback that only a CA made for the run vouches
// for, with a release key made by openssl: checks and their window states, the interactive
// download with its progress, every refused archive (each with its sentence, nothing changed where
// the app lives, the archive gone), the install script run for real, the automatic mode's staged
// release, quiet-moment and on-quit installs, what's new after an update, and the move into the
// apps folder. Scripts are started through a recorder and then run for real against a stand-in
// process, so this test process never has to end for them.
#include "Platform/Defaults.h"
#include "Platform/Notifications.h"
#include "Platform/Sandbox.h"
#include "UpdateFixture.h"
#include "main/Updater/InstallScript.h"
#include "main/Updater/Leftovers.h"
#include "main/Updater/ReleaseDownload.h"
#include "main/Updater/ReleaseUnpacker.h"
#include "main/Updater/UpdateError.h"
#include "main/Updater/Updater.h"
#include "servers/FakeHttpServer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <memory>
#include <sys/stat.h>

using namespace Halvenor;
using namespace UpdateFixture;
using State = UpdateState;

Q_DECLARE_METATYPE(UpdateState)

namespace {

struct Launch {
    QString program;
    QStringList arguments;
    QProcessEnvironment env;
};

// Runs a recorded script for real, waiting on a stand-in process instead of this one.
bool runScript(const Launch &l, int standInMs = 200) {
    QProcess standIn;
    standIn.start(QStringLiteral("sleep"), {QString::number(standInMs / 1000.0)});
    if (!standIn.waitForStarted()) return false;
    QStringList args = l.arguments;
    args[3] = QString::number(standIn.processId());
    QProcess sh;
    sh.setProcessEnvironment(l.env);
    sh.start(l.program, args);
    // The event loop runs meanwhile, so the stand-in is reaped as it ends (a zombie still answers kill -0).
    QElapsedTimer waited;
    waited.start();
    while (sh.state() != QProcess::NotRunning && waited.elapsed() < 60000)
        QTest::qWait(20);
    return sh.state() == QProcess::NotRunning && sh.exitStatus() == QProcess::NormalExit;
}

QByteArray readAll(const QString &path) {
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

QString UpdateFeed_noEntry() {
    return QStringLiteral("There’s no update information for this app.");
}

Updater::Release awaitFetch(Updater &u) {
    std::optional<Updater::Release> out;
    std::exception_ptr error;
    bool done = false;
    [](Updater &u, std::optional<Updater::Release> &out, std::exception_ptr &error,
       bool &done) -> QCoro::Task<> {
        try {
            out = co_await u.fetch();
        } catch (...) {
            error = std::current_exception();
        }
        done = true;
    }(u, out, error, done);
    QElapsedTimer waited;
    waited.start();
    while (!done && waited.elapsed() < 30000)
        QTest::qWait(20);
    if (!done) throw std::runtime_error("fetch never ended");
    if (error) std::rethrow_exception(error);
    return *out;
}

QString BundleManifest_version(const QString &b) {
    return QJsonDocument::fromJson(readAll(b + "/manifest.json")).object().value("version").toString();
}

UpdateResult awaitDownload(QCoro::Task<UpdateResult> task) {
    std::optional<UpdateResult> out;
    [](QCoro::Task<UpdateResult> task, std::optional<UpdateResult> &out) -> QCoro::Task<> {
        out = co_await std::move(task);
    }(std::move(task), out);
    QElapsedTimer waited;
    waited.start();
    while (!out && waited.elapsed() < 30000)
        QTest::qWait(20);
    if (!out) throw std::runtime_error("download never ended");
    return *out;
}

int modeOf(const QString &path) {
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

} // namespace

class TestUpdaterFlow : public QObject {
    Q_OBJECT

    QTemporaryDir m_env; // HOME, config, data, runtime, temporary folder
    TestCerts m_certs;
    TestKey m_key;
    TestKey m_strangerKey;
    std::unique_ptr<QTemporaryDir> m_root;
    std::unique_ptr<ReleaseServer> m_server;
    QList<Launch> m_launches;
    bool m_launchWorks = true;
    UpdateLimits m_limits;

    QString apps() const { return m_root->filePath("apps"); }
    QString bundle() const { return m_root->filePath("apps/Halvenor"); }
    QString home() const { return m_env.filePath("home"); }

    std::unique_ptr<Updater> makeUpdater(std::optional<QString> at = std::nullopt, bool started = true) {
        UpdaterSetup setup;
        setup.publicKey = m_key.publicKey;
        setup.caCertificates = m_certs.ca;
        setup.bundle = at.value_or(bundle());
        setup.launch = [this](const QString &program, const QStringList &args,
                              const QProcessEnvironment &env) {
            m_launches << Launch{program, args, env};
            return m_launchWorks;
        };
        setup.limits = m_limits;
        auto u = std::make_unique<Updater>(setup);
        if (started) u->start(QStringLiteral("halvenor-2"));
        return u;
    }

    // A release folder of `version` zipped to <root>/<name>.zip; its path.
    QString makeRelease(const QString &name, const QString &version,
                        const QString &identifier = QStringLiteral("com.halvenor.Halvenor")) {
        const QString folder = m_root->filePath(name + "/Halvenor");
        if (!makeBundle(folder, version, identifier)) return {};
        QFile::link(QStringLiteral("bin"), folder + "/lib"); // a link that stays inside
        const QString zip = m_root->filePath(name + ".zip");
        return zipFolder(folder, zip) ? zip : QString();
    }

    QByteArray feedFor(const QString &version, const QString &archive, const QString &signature,
                       const QString &sha = {}, const QString &extra = {}) {
        QJsonObject entry{
            {"version", version}, {"url", m_server->url("/" + archive)}, {"signature", signature}};
        if (!sha.isEmpty()) entry.insert("sha256", sha);
        if (!extra.isEmpty()) entry.insert("added", extra);
        return QJsonDocument(QJsonObject{{"apps", QJsonObject{{"halvenor-2", entry}}}}).toJson();
    }

    void serveRelease(const QString &zip, const QString &feedVersion, const QString &signature,
                      const QString &sha = {}) {
        m_server->routeFile("/release.zip", zip);
        m_server->route("/updates.json", {200, feedFor(feedVersion, "release.zip", signature, sha)});
    }

    // Checks, and once the window offers the release, presses "Update Now".
    void checkAndInstall(Updater &u) {
        u.checkNow();
        QTRY_COMPARE(u.state(), State::available());
        u.install(true);
    }

private slots:
    void initTestCase() {
        for (const char *sub : {"home", "config", "data", "run", "tmp"})
            QDir().mkpath(m_env.filePath(sub));
        qputenv("HOME", home().toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", m_env.filePath("config").toLocal8Bit());
        qputenv("XDG_DATA_HOME", m_env.filePath("data").toLocal8Bit());
        qputenv("XDG_RUNTIME_DIR", m_env.filePath("run").toLocal8Bit());
        qputenv("TMPDIR", m_env.filePath("tmp").toLocal8Bit());
        qputenv("HVN_TEST_KEEPS", "1"); // must reach relaunched apps
        Platform::Sandbox::setOn(true);
        QVERIFY(m_certs.make());
        QVERIFY(m_key.make());
        QVERIFY(m_strangerKey.make());
        QCOMPARE(QDir::tempPath(), m_env.filePath("tmp"));
    }

    void init() {
        Updater::manualOnly = true;
        m_root = std::make_unique<QTemporaryDir>(m_env.filePath("tmp/root-XXXXXX"));
        QVERIFY(makeBundle(bundle(), QStringLiteral("1.0.0")));
        QVERIFY(addSwap(bundle(), Swap::exchange));
        m_limits = {};
        m_server = std::make_unique<ReleaseServer>(m_certs.dir.path());
        QVERIFY(m_server->listening());
        qputenv("HVN_UPDATE_FEED", m_server->url("/updates.json").toUtf8());
        m_launches.clear();
        m_launchWorks = true;
        Platform::Defaults::store().clear();
        Platform::Defaults::store().sync();
    }

    void cleanup() {
        m_server.reset();
        m_root.reset();
        for (const char *name :
             {"HVN_UPDATE_IDLE", "HVN_UPDATE_NOTE_DELAY", "HVN_UPDATE_TEST", "HVN_UPDATE_FIRST"})
            qunsetenv(name);
        QVERIFY2(leftArchives().isEmpty(), qPrintable(leftArchives().join(", ")));
    }

    void check_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("version"); // empty: a feed without this app
        QTest::addColumn<UpdateState>("state");
        QTest::newRow("newer") << 200 << "1.1.0" << State::available();
        QTest::newRow("same") << 200 << "1.0.0" << State::upToDate();
        QTest::newRow("same, other text") << 200 << "1.0" << State::upToDate();
        QTest::newRow("older") << 200 << "0.9.9" << State::upToDate();
        QTest::newRow("not found") << 404 << "1.1.0" << State::failed(Updater::checkFailed);
        QTest::newRow("unavailable") << 503 << "1.1.0" << State::failed(Updater::checkFailed);
        QTest::newRow("no entry for this app") << 200 << "" << State::failed(Updater::checkFailed);
    }
    void check() {
        QFETCH(int, status);
        QFETCH(QString, version);
        QFETCH(UpdateState, state);
        QByteArray body = feedFor(version, "release.zip", {});
        if (version.isEmpty())
            body = "{\"apps\":{\"halvenor-1\":{\"version\":\"3\",\"url\":\"https://x.test/a.zip\"}}}";
        m_server->route("/updates.json", {status, body});
        auto u = makeUpdater();
        u->checkNow();
        QCOMPARE(u->state(), State::checking());
        QVERIFY(u->window() && u->window()->isVisible());
        u->checkNow(); // while checking: no second request
        QTRY_VERIFY(!u->state().is(State::Kind::checking));
        QCOMPARE(u->state(), state);
        QCOMPARE(m_server->count("/updates.json"), 1);
        QVERIFY(m_server->headersOf("/updates.json").join().toLower().contains("cache-control: no-cache"));
        QCOMPARE(u->latest().has_value(), state.kind != State::Kind::failed);
        if (u->latest()) QCOMPARE(u->latest()->version, version);

        // Closing with the window's buttons: back to idle, except while a release is offered.
        u->closeWindow();
        QVERIFY(!u->window()->isVisible());
        QCOMPARE(u->state(), state.is(State::Kind::available) ? state : State::idle());
        // A new check after any outcome asks the server again.
        u->checkNow();
        QTRY_COMPARE(m_server->count("/updates.json"), 2);
        QTRY_VERIFY(!u->state().is(State::Kind::checking));
    }

    // A failed check keeps what the last good one found.
    void failedCheckKeepsLatest() {
        m_server->route("/updates.json", {200, feedFor("1.1.0", "release.zip", {})});
        auto u = makeUpdater();
        u->checkNow();
        QTRY_COMPARE(u->state(), State::available());
        u->closeWindow();
        m_server->route("/updates.json", {503, "busy"});
        u->checkNow();
        QTRY_COMPARE(u->state(), State::failed(Updater::checkFailed));
        QCOMPARE(u->latest()->version, QStringLiteral("1.1.0"));
        QCOMPARE(u->statusLine(), QStringLiteral("Version 1.0.0. Version 1.1.0 is available."));
    }

    // What fetch() throws: the self-test prints these.
    void fetchErrors_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message"); // "*": any other text than the feed's own
        QTest::newRow("503") << 503 << QByteArray("busy") << "The update server answered 503.";
        QTest::newRow("HTML") << 200 << QByteArray("<html>hi</html>") << "*";
        QTest::newRow("no entry") << 200 << QByteArray("{\"apps\":{}}") << UpdateFeed_noEntry();
    }
    void fetchErrors() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, message);
        m_server->route("/updates.json", {status, body});
        auto u = makeUpdater();
        try {
            awaitFetch(*u);
            QFAIL("fetched");
        } catch (const UpdateError &e) {
            if (message == "*") {
                QVERIFY(!e.message().isEmpty());
                QVERIFY(e.message() != UpdateFeed_noEntry());
            } else {
                QCOMPARE(e.message(), message);
            }
        }
        QCOMPARE(u->latest(), std::nullopt);
    }
    // Every refused download: its sentence, the install folder as it was, no archive left, no
    // script started.
    void refused_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        const QString damaged = ReleaseUnpacker::damaged;
        const QString wrongApp = ReleaseUnpacker::wrongApp;
        const QString notSigned = ReleaseUnpacker::notSigned;
        QTest::newRow("damaged archive") << "damaged" << damaged;
        QTest::newRow("wrong checksum") << "checksum" << damaged;
        QTest::newRow("wrong identifier") << "identifier" << wrongApp;
        QTest::newRow("version text differs") << "version-text" << wrongApp;
        QTest::newRow("no manifest inside") << "no-manifest" << wrongApp;
        QTest::newRow("unsigned") << "unsigned" << notSigned;
        QTest::newRow("signed by a stranger") << "stranger" << notSigned;
        QTest::newRow("signature of another archive") << "other-signature" << notSigned;
        QTest::newRow("../ entry") << "dotdot" << damaged;
        QTest::newRow("absolute entry") << "absolute" << damaged;
        QTest::newRow("escaping link") << "escaping-link" << damaged;
        QTest::newRow("link out through a link") << "link-through-link" << damaged;
        QTest::newRow("link out through a later link") << "link-before-link" << damaged;
        QTest::newRow("unpacks beyond the size cap") << "bomb" << damaged;
        QTest::newRow("more entries than the cap") << "many" << damaged;
        QTest::newRow("archive not found") << "404" << ReleaseDownload::notFinishedCheck;
        QTest::newRow("plain http elsewhere") << "http" << ReleaseDownload::notFinishedCheck;
    }
    void refused() {
        QFETCH(QString, kind);
        QFETCH(QString, message);
        QString zip = makeRelease("good", "1.1.0");
        QVERIFY(!zip.isEmpty());
        QString feedVersion = "1.1.0";
        QString sha;
        if (kind == "damaged") {
            QFile f(zip);
            QVERIFY(f.open(QIODevice::ReadWrite));
            const QByteArray all = f.readAll();
            f.resize(0);
            f.seek(0);
            f.write(all.left(all.size() / 2));
        } else if (kind == "identifier") {
            zip = makeRelease("other-id", "1.1.0", "com.example.Other");
        } else if (kind == "version-text") {
            feedVersion = "1.1";
            zip = makeRelease("short", "1.1.0");
        } else if (kind == "no-manifest") {
            QDir().mkpath(m_root->filePath("bare/Halvenor/bin"));
            QFile::copy(bundle() + "/bin/halvenor", m_root->filePath("bare/Halvenor/bin/halvenor"));
            zip = m_root->filePath("bare.zip");
            QVERIFY(zipFolder(m_root->filePath("bare/Halvenor"), zip));
        } else if (kind == "checksum") {
            sha = sha256(bundle() + "/manifest.json");
        } else if (QStringList{"dotdot", "absolute", "escaping-link", "link-through-link", "link-before-link",
                               "bomb", "many"}
                       .contains(kind)) {
            zip = m_root->filePath(kind + ".zip");
            bool ok = false;
            run(QStringLiteral(HVN_SERVERS "/update-evil-zip.py"),
                {zip, kind, "com.halvenor.Halvenor", "1.1.0"}, &ok);
            QVERIFY(ok);
        }
        QString signature = m_key.sign(zip);
        if (kind == "unsigned") signature.clear();
        if (kind == "stranger") signature = m_strangerKey.sign(zip);
        if (kind == "other-signature") signature = m_key.sign(makeRelease("another", "1.2.0"));
        serveRelease(zip, feedVersion, signature, sha);
        if (kind == "404") m_server->route("/release.zip", {404, "gone"});
        if (kind == "http")
            m_server->route("/updates.json", {200, "{\"apps\":{\"halvenor-2\":{\"version\":\"1.1.0\",\"url\":"
                                                   "\"http://example.test/r.zip\"}}}"});

        // Caps far above an honest release, far below the bomb's 8 MiB and 300 entries.
        m_limits.unpackBytes = 1024 * 1024;
        m_limits.unpackEntries = 100;
        const QMap<QString, QString> before = picture(apps());
        auto u = makeUpdater();
        QList<UpdateState> seen;
        connect(u.get(), &Updater::stateChanged, this, [&] { seen << u->state(); });
        checkAndInstall(*u);
        QTRY_VERIFY_WITH_TIMEOUT(u->state().is(State::Kind::failed), 30000);
        QCOMPARE(u->state().message, message);
        QCOMPARE(picture(apps()), before);
        QVERIFY(m_launches.isEmpty());
        QVERIFY(!u->swapping());
        QVERIFY(seen.contains(State::downloading(0)));
        if (kind != "404" && kind != "http") QVERIFY(seen.contains(State::installing()));
        // The window offers the way out; nothing was touched, so trying again works the same.
        QCOMPARE(u->latest()->version, feedVersion);
    }

    // A whole interactive update: progress, the script started with the app's id and paths, and
    // the script itself swapping the bundle, tidying up and reopening the new version.
    void install() {
        const QString zip = makeRelease("good", "1.1.0");
        serveRelease(zip, "1.1.0", m_key.sign(zip), sha256(zip).toUpper());
        qputenv("HVN_UPDATE_TEST_MARK", "gone after the swap");
        auto u = makeUpdater();
        QList<UpdateState> seen;
        connect(u.get(), &Updater::stateChanged, this, [&] { seen << u->state(); });
        checkAndInstall(*u);
        QTRY_COMPARE_WITH_TIMEOUT(m_launches.size(), 1, 30000);
        qunsetenv("HVN_UPDATE_TEST_MARK");
        QVERIFY(u->swapping());
        QCOMPARE(u->state(), State::installing());
        // The bar starts empty and fills; installing follows the download.
        const qsizetype started = seen.indexOf(State::downloading(0));
        QVERIFY(started >= 0);
        const auto filled = std::find_if(seen.cbegin() + started, seen.cend(), [](const UpdateState &s) {
            return s.is(State::Kind::downloading) && s.fraction > 0;
        });
        QVERIFY(filled != seen.cend());
        QVERIFY(std::find(filled, seen.cend(), State::installing()) != seen.cend());
        const Launch l = m_launches.first();
        QCOMPARE(l.program, QStringLiteral("/bin/sh"));
        QCOMPARE(l.arguments.size(), 7);
        QCOMPARE(l.arguments.mid(0, 4), (QStringList{"-c", InstallScript::install(), "hvn-update",
                                                     QString::number(QCoreApplication::applicationPid())}));
        QCOMPARE(l.arguments[4], bundle());
        const QString fresh = QFileInfo(l.arguments[5]).absolutePath();
        QCOMPARE(QFileInfo(fresh).absolutePath(), apps());
        QVERIFY(QFileInfo(fresh).fileName().startsWith(".Halvenor-update-"));
        QCOMPARE(l.arguments[6], QStringLiteral("1"));
        QVERIFY(!l.env.contains("HVN_UPDATE_FEED"));
        QVERIFY(!l.env.contains("HVN_UPDATE_TEST_MARK"));
        QVERIFY(l.env.contains("HVN_TEST_KEEPS"));
        // The unpacked bundle keeps its mode bits and its inner link.
        QVERIFY(QFileInfo(l.arguments[5] + "/bin/halvenor").isExecutable());
        QCOMPARE(QFileInfo(l.arguments[5] + "/lib").symLinkTarget(), l.arguments[5] + "/bin");
        // A second install in the same run starts nothing.
        u->install(true);
        QCOMPARE(m_launches.size(), 1);

        QVERIFY(runScript(l));
        QCOMPARE(BundleManifest_version(bundle()), QStringLiteral("1.1.0"));
        QVERIFY(!QFileInfo::exists(fresh));
        QCOMPARE(QDir(apps()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 (QStringList{"Halvenor"}));
        const QByteArray log = readAll(m_env.filePath("run/halvenor-update.log"));
        QVERIFY2(log.contains("updating " + bundle().toUtf8()), log.constData());
        QTRY_VERIFY(QFileInfo::exists(m_root->filePath("relaunched-1.1.0.env")));
        QVERIFY(readAll(m_env.filePath("run/halvenor-update.log")).contains("reopened"));
        const QByteArray env = readAll(m_root->filePath("relaunched-1.1.0.env"));
        QVERIFY(env.contains("HVN_TEST_KEEPS=1"));
        QVERIFY(!env.contains("HVN_UPDATE"));
        // An interactive install leaves no what's-new trigger.
        QVERIFY(!Platform::Defaults::contains(QString::fromLatin1(Updater::updatedFromKey)));
    }
    // The script stopped by SIGKILL after each of its steps, with the one-step swap, with a file
    // system that refuses it and with no swap program: the next start always finds a whole app at
    // the install path (old or new) and nothing left beside it.
    void scriptKilled_data() {
        QTest::addColumn<int>("swap");
        QTest::addColumn<int>("killAfter");   // -1: never
        QTest::addColumn<QString>("version"); // after the next start
        QTest::addColumn<QString>("how");     // the log's "swap:" line when the script got that far
        const QStringList steps = InstallScript::installSteps();
        const auto stepWith = [&steps](const char *text) {
            for (int i = 0; i < steps.size(); ++i)
                if (steps[i].contains(QLatin1String(text))) return i;
            return -1;
        };
        const int exchanged = stepWith("how=exchanged");
        const int renamedIn = stepWith("how=renamed");
        QVERIFY(exchanged >= 0 && renamedIn > exchanged);
        const QList<std::pair<Swap, QString>> swaps = {
            {Swap::exchange, "one step"}, {Swap::refused, "refused"}, {Swap::none, "no swap program"}};
        for (const auto &[swap, name] : swaps) {
            const int swappedAt = swap == Swap::exchange ? exchanged : renamedIn;
            for (int step = 0; step <= steps.size(); ++step) {
                const bool whole = step == steps.size();
                QTest::addRow("%s, %s", qPrintable(name),
                              whole ? "not killed"
                                    : qPrintable(QStringLiteral("killed after step %1").arg(step)))
                    << int(swap) << (whole ? -1 : step) << (step >= swappedAt ? "1.1.0" : "1.0.0")
                    << (whole ? (swap == Swap::exchange ? "exchanged" : "renamed") : "");
            }
        }
    }
    void scriptKilled() {
        QFETCH(int, swap);
        QFETCH(int, killAfter);
        QFETCH(QString, version);
        QFETCH(QString, how);
        QVERIFY(addSwap(bundle(), Swap(swap)));
        const QString fresh = ReleaseUnpacker::makeFreshFolder(bundle());
        QVERIFY(makeBundle(fresh + "/Halvenor", "1.1.0"));
        QStringList steps = InstallScript::installSteps();
        if (killAfter >= 0) steps.insert(killAfter + 1, QStringLiteral("kill -KILL $$"));
        QProcess standIn; // the app, already gone
        standIn.start(QStringLiteral("true"));
        QVERIFY(standIn.waitForStarted());
        const qint64 app = standIn.processId();
        QVERIFY(standIn.waitForFinished());
        QProcess sh;
        sh.setProcessEnvironment(InstallScript::environment());
        sh.start("/bin/sh", {"-c", steps.join('\n'), "hvn-update", QString::number(app), bundle(),
                             fresh + "/Halvenor", "0"});
        QVERIFY(sh.waitForFinished(30000));
        QCOMPARE(sh.exitStatus() == QProcess::CrashExit, killAfter >= 0);
        const QByteArray log = readAll(m_env.filePath("run/halvenor-update.log"));
        if (!how.isEmpty()) QVERIFY2(log.endsWith("swap: " + how.toUtf8() + "\n"), log.constData());

        auto u = makeUpdater(); // the next start
        QCOMPARE(BundleManifest_version(bundle()), version);
        QVERIFY(QFileInfo(bundle() + "/bin/halvenor").isExecutable());
        QCOMPARE(u->current(), version);
        QCOMPARE(QDir(apps()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 (QStringList{"Halvenor"}));
        QFile::remove(m_env.filePath("run/halvenor-update.log"));
    }

    // What a start finds beside the app folder: a backup is put back only when the app folder is
    // missing, the backup whole and its script gone; leftovers go only while the app is in place.
    void leftoversAtStart_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("version");  // at the install path afterwards, empty: none
        QTest::addColumn<QStringList>("left"); // beside it afterwards
        const QString backup = "Halvenor.updating-%1";
        QTest::newRow("app missing, backup of a dead script") << "dead"
                                                              << "0.9.0" << QStringList{"Halvenor"};
        QTest::newRow("app missing, backup of a live script")
            << "live"
            << "" << QStringList{backup.arg(QCoreApplication::applicationPid())};
        QTest::newRow("app missing, backup not whole") << "partial"
                                                       << "" << QStringList{backup.arg(999999)};
        QTest::newRow("app there, old backup and big unpack folder") << "stale"
                                                                     << "1.0.0" << QStringList{"Halvenor"};
        QTest::newRow("app there, backup of a live script")
            << "there-live"
            << "1.0.0" << QStringList{"Halvenor", backup.arg(QCoreApplication::applicationPid())};
    }
    void leftoversAtStart() {
        QFETCH(QString, kind);
        QFETCH(QString, version);
        QFETCH(QStringList, left);
        const QString pid =
            QString::number(kind.endsWith("live") ? QCoreApplication::applicationPid() : 999999);
        const QString backup = bundle() + ".updating-" + pid;
        if (kind == "dead" || kind == "live") {
            QVERIFY(QDir().rename(bundle(), backup));
            QVERIFY(makeBundle(backup, "0.9.0"));
        } else if (kind == "partial") {
            QVERIFY(QDir().rename(bundle(), backup));
            QVERIFY(QFile::remove(backup + "/manifest.json"));
        } else {
            QVERIFY(makeBundle(backup, "0.9.0"));
        }
        // An unpack folder of a killed update (16 MiB) and an archive of a killed download.
        const QString fresh = ReleaseUnpacker::makeFreshFolder(bundle());
        QVERIFY(makeBundle(fresh + "/Halvenor", "1.1.0"));
        QFile big(fresh + "/Halvenor/data");
        QVERIFY(big.open(QIODevice::WriteOnly));
        QVERIFY(big.resize(16 * 1024 * 1024));
        big.close();
        QFile archive(ReleaseDownload::archivePath());
        QVERIFY(archive.open(QIODevice::WriteOnly));
        archive.close();

        auto u = makeUpdater();
        QStringList beside = QDir(apps()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        if (version.isEmpty()) {
            // Nothing is removed while the app folder is missing.
            QVERIFY(!QFileInfo::exists(bundle()));
            QVERIFY(beside.removeOne(QFileInfo(fresh).fileName()));
        } else {
            QCOMPARE(BundleManifest_version(bundle()), version);
        }
        QCOMPARE(beside, left);
        QVERIFY(!archive.exists());
        if (kind.endsWith("live")) QVERIFY(QDir(backup).removeRecursively());
    }

    // Feeds and downloads that drip or never stop growing end at their deadline or cap with the
    // sentence for that failure; nothing reaches the install folder.
    void limits_data() {
        QTest::addColumn<QString>("what");   // "feed" or "download"
        QTest::addColumn<QString>("how");    // "drip", "length" (declared too large), "stream" (grows)
        QTest::addColumn<QString>("thrown"); // what fetch() throws, for the feed
        QTest::newRow("feed drips") << "feed"
                                    << "drip" << Updater::feedTimedOut;
        QTest::newRow("feed declared too large") << "feed"
                                                 << "length" << Updater::feedTooLarge;
        QTest::newRow("feed grows too large") << "feed"
                                              << "stream" << Updater::feedTooLarge;
        QTest::newRow("download drips") << "download"
                                        << "drip"
                                        << "";
        QTest::newRow("download declared too large") << "download"
                                                     << "length"
                                                     << "";
        QTest::newRow("download grows too large") << "download"
                                                  << "stream"
                                                  << "";
    }
    void limits() {
        QFETCH(QString, what);
        QFETCH(QString, how);
        QFETCH(QString, thrown);
        m_limits.feedMs = 400;
        m_limits.feedBytes = 4096;
        m_limits.downloadMs = 600;
        m_limits.downloadBytes = 64 * 1024;
        const QString zip = makeRelease("good", "1.1.0");
        FakeHttpServer server;
        const QByteArray feed = feedFor("1.1.0", "release.zip", m_key.sign(zip))
                                    .replace(m_server->url("/").toUtf8(), server.base().toUtf8() + "/");
        const QByteArray release = readAll(zip);
        // Plenty more than the cap, or one byte every 200 ms for far longer than the deadline.
        const auto endless = [&](const QByteArray &type) {
            if (how == "length") return FakeHttpServer::answer(200, QByteArray(1024 * 1024, ' '), type);
            QList<FakeHttpServer::Piece> pieces;
            for (int i = 0; i < 100; ++i)
                pieces << FakeHttpServer::Piece{how == "drip" ? QByteArray(" ") : QByteArray(16 * 1024, ' '),
                                                how == "drip" ? 200 : 0};
            return FakeHttpServer::chunked(200, pieces, type);
        };
        server.onRequest([&](const FakeHttpServer::Request &r) {
            if (r.path == "/updates.json")
                return what == "feed" ? endless("application/json") : FakeHttpServer::answer(200, feed);
            return what == "download" ? endless("application/zip")
                                      : FakeHttpServer::answer(200, release, "application/zip");
        });
        qputenv("HVN_UPDATE_FEED", (server.base() + "/updates.json").toUtf8());
        const QMap<QString, QString> before = picture(apps());
        auto u = makeUpdater();
        QElapsedTimer took;
        took.start();
        if (what == "feed") {
            try {
                awaitFetch(*u);
                QFAIL("fetched");
            } catch (const UpdateError &e) {
                QCOMPARE(e.message(), thrown);
            }
            u->checkNow();
            QTRY_COMPARE(u->state(), State::failed(Updater::checkFailed));
        } else {
            checkAndInstall(*u);
            QTRY_VERIFY(u->state().is(State::Kind::failed));
            QCOMPARE(u->state().message, ReleaseDownload::notFinishedCheck);
        }
        // Ends at the deadline, long before the 20 s that the drip takes.
        QVERIFY2(took.elapsed() < 8000, qPrintable(QString::number(took.elapsed())));
        QCOMPARE(picture(apps()), before);
        QVERIFY(m_launches.isEmpty());
    }

    // The feed, the download and each hop of a redirect are held to one rule: https, or http to this
    // machine. "elsewhere.test" is served through a proxy on loopback, so following it would work.
    void transport_data() {
        QTest::addColumn<QString>("feed"); // empty: the https server's; "/…": on loopback; "file"; else as is
        QTest::addColumn<QString>("to");   // where the archive's address redirects; empty: nowhere
        QTest::addColumn<QString>("stops"); // "feed", "download" or empty (it installs)
        const auto row = [](const char *name, const char *feed, const char *to, const char *stops) {
            QTest::newRow(name) << QString(feed) << QString(to) << QString(stops);
        };
        row("download redirected to plain http elsewhere", "", "http://elsewhere.test/release.zip",
            "download");
        row("download redirected within this machine", "", "/elsewhere/release.zip", "");
        row("feed over plain http elsewhere", "http://elsewhere.test/updates.json", "", "feed");
        row("feed over plain http on this machine", "/updates.json", "", "");
        row("feed redirected to plain http elsewhere", "/moved.json", "", "feed");
        row("feed from a file", "file", "", "");
    }
    void transport() {
        QFETCH(QString, feed);
        QFETCH(QString, to);
        QFETCH(QString, stops);
        const QString zip = makeRelease("good", "1.1.0");
        const QByteArray release = readAll(zip);
        FakeHttpServer server;
        const QJsonObject entry{
            {"version", "1.1.0"}, {"url", server.base() + "/release.zip"}, {"signature", m_key.sign(zip)}};
        const QByteArray feedBody =
            QJsonDocument(QJsonObject{{"apps", QJsonObject{{"halvenor-2", entry}}}}).toJson();
        const auto moved = [](const QByteArray &location) {
            return FakeHttpServer::Script{
                {{"HTTP/1.1 302 Found\r\nLocation: " + location + "\r\nContent-Length: 0\r\n\r\n", 0}}};
        };
        server.onRequest([&](const FakeHttpServer::Request &r) {
            if (r.path.endsWith("/moved.json")) return moved("http://elsewhere.test/updates.json");
            if (r.path.endsWith("/updates.json"))
                return FakeHttpServer::answer(200, feedBody, "application/json");
            if (r.path == "/release.zip" && !to.isEmpty()) return moved(to.toUtf8());
            return FakeHttpServer::answer(200, release, "application/zip");
        });
        QNetworkProxy::setApplicationProxy(
            QNetworkProxy(QNetworkProxy::HttpProxy, "127.0.0.1", server.serverPort()));
        const auto noProxy = qScopeGuard([] { QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy); });
        m_server->route("/updates.json", {200, feedBody});
        if (feed == "file") {
            QFile file(m_root->filePath("updates.json"));
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write(feedBody) == feedBody.size());
            feed = QUrl::fromLocalFile(file.fileName()).toString();
        }
        if (!feed.isEmpty())
            qputenv("HVN_UPDATE_FEED", (feed.startsWith(u'/') ? server.base() + feed : feed).toUtf8());
        auto u = makeUpdater();
        u->checkNow();
        QTRY_VERIFY(!u->state().is(State::Kind::checking));
        if (stops == "feed") {
            QCOMPARE(u->state(), State::failed(Updater::checkFailed));
            QCOMPARE(u->latest(), std::nullopt);
            // What the self-test prints: the same sentence.
            try {
                awaitFetch(*u);
                QFAIL("fetched");
            } catch (const UpdateError &e) {
                QCOMPARE(e.message(), Updater::checkFailed);
            }
        } else {
            QCOMPARE(u->state(), State::available());
            u->install(true);
            QTRY_VERIFY_WITH_TIMEOUT(u->state().is(State::Kind::failed) || !m_launches.isEmpty(), 30000);
        }
        QCOMPARE(m_launches.size(), stops.isEmpty() ? 1 : 0);
        if (stops == "download") QCOMPARE(u->state().message, ReleaseDownload::notFinishedCheck);
        QStringList asked;
        for (const auto &r : server.requests)
            asked << QString::fromUtf8(r.path);
        // Nothing plain went to another machine.
        for (const QString &path : asked)
            QVERIFY2(!path.startsWith("http://elsewhere.test"), qPrintable(asked.join(", ")));
        QCOMPARE(asked.contains("/elsewhere/release.zip"), to.startsWith(u'/'));
    }

    // The archive goes to a folder only this user can open, as a file only this user can read,
    // never to the shared temporary folder.
    void downloadFolder_data() {
        QTest::addColumn<bool>("runtimeDir");
        QTest::newRow("runtime folder") << true;
        QTest::newRow("no runtime folder, no TMPDIR") << false;
    }
    void downloadFolder() {
        QFETCH(bool, runtimeDir);
        const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
        const QByteArray tmp = qgetenv("TMPDIR");
        qputenv("XDG_CACHE_HOME", m_env.filePath("cache").toLocal8Bit());
        const auto restore = qScopeGuard([runtime, tmp] {
            qputenv("XDG_RUNTIME_DIR", runtime);
            qputenv("TMPDIR", tmp);
            qunsetenv("XDG_CACHE_HOME");
        });
        if (!runtimeDir) qunsetenv("XDG_RUNTIME_DIR");
        qunsetenv("TMPDIR");
        const QString expected =
            runtimeDir ? m_env.filePath("run/halvenor-updates") : m_env.filePath("cache/halvenor/updates");
        // A folder someone left open is closed again.
        QVERIFY(QDir().mkpath(expected));
        QVERIFY(QFile::setPermissions(expected, QFileDevice::Permissions(0x7777)));
        FakeHttpServer server;
        server.onRequest([](const FakeHttpServer::Request &) {
            return FakeHttpServer::answer(200, "PK archive", "application/zip");
        });
        QNetworkAccessManager nam;
        const UpdateResult r = awaitDownload(ReleaseDownload::fetch(
            nam, QUrl(server.base() + "/release.zip"), ReleaseDownload::Road::interactive, {}, {}));
        QVERIFY(r.ok());
        QCOMPARE(QFileInfo(r.path).absolutePath(), expected);
        QVERIFY(QFileInfo(r.path).fileName().startsWith("hvn-update-"));
        QCOMPARE(modeOf(expected), 0700);
        QCOMPARE(modeOf(r.path), 0600);
        QCOMPARE(readAll(r.path), QByteArray("PK archive"));
        QVERIFY(QFile::remove(r.path));
        QVERIFY(QDir(QDir::tempPath()).entryList({"hvn-update-*"}).isEmpty());
    }

    // The script's own failure paths: the old app always stays or comes back, the unpack folder goes.
    void scriptFailures_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("new bundle missing") << "no-new";
        QTest::newRow("old bundle missing") << "no-old";
        QTest::newRow("no relaunch") << "no-relaunch";
    }
    void scriptFailures() {
        QFETCH(QString, kind);
        const QString fresh = ReleaseUnpacker::makeFreshFolder(bundle());
        QVERIFY(!fresh.isEmpty());
        if (kind != "no-new") QVERIFY(makeBundle(fresh + "/Halvenor", "1.1.0"));
        if (kind == "no-old") QVERIFY(QDir(bundle()).removeRecursively());
        const QMap<QString, QString> before = picture(bundle());
        Launch l{"/bin/sh",
                 InstallScript::installArguments(0, bundle(), fresh + "/Halvenor", kind != "no-relaunch"),
                 InstallScript::environment()};
        QVERIFY(runScript(l));
        QVERIFY(!QFileInfo::exists(fresh));
        if (kind == "no-new") QCOMPARE(picture(bundle()), before);
        if (kind == "no-old") QVERIFY(!QFileInfo::exists(bundle()));
        if (kind == "no-relaunch") {
            QCOMPARE(BundleManifest_version(bundle()), QStringLiteral("1.1.0"));
            QTest::qWait(800);
            QVERIFY(!QFileInfo::exists(m_root->filePath("relaunched-1.1.0.env")));
        }
        QVERIFY(QDir(apps()).entryList({"*.updating-*"}, QDir::AllEntries | QDir::Hidden).isEmpty());
    }

    // The script waits for the app's process to end before it moves anything.
    void scriptWaitsForTheApp() {
        const QString fresh = ReleaseUnpacker::makeFreshFolder(bundle());
        QVERIFY(makeBundle(fresh + "/Halvenor", "1.1.0"));
        Launch l{"/bin/sh", InstallScript::installArguments(0, bundle(), fresh + "/Halvenor", false),
                 InstallScript::environment()};
        QElapsedTimer t;
        t.start();
        QVERIFY(runScript(l, 1500));
        QVERIFY(t.elapsed() >= 1400);
        QCOMPARE(BundleManifest_version(bundle()), QStringLiteral("1.1.0"));
    }

    void scriptDoesNotStart() {
        const QString zip = makeRelease("good", "1.1.0");
        serveRelease(zip, "1.1.0", m_key.sign(zip));
        m_launchWorks = false;
        auto u = makeUpdater();
        checkAndInstall(*u);
        QTRY_VERIFY_WITH_TIMEOUT(u->state().is(State::Kind::failed), 30000);
        QCOMPARE(u->state().message,
                 QStringLiteral("Couldn’t install the update. Download it from halvenor.app instead."));
        QVERIFY(!u->swapping());
        QCOMPARE(BundleManifest_version(bundle()), QStringLiteral("1.0.0"));
        // The verified copy waits in its folder; the next try starts the script.
        QDir(m_root->filePath("apps")).removeRecursively();
    }

    void noBundleNoDownload() {
        serveRelease(makeRelease("good", "1.1.0"), "1.1.0", {});
        auto u = makeUpdater(m_root->filePath("build-tree"));
        u->checkNow();
        QTRY_COMPARE(u->state(), State::available());
        u->install(true);
        QCOMPARE(u->state(),
                 State::failed("Your computer doesn’t let Halvenor replace itself in this folder. "
                               "Download the new version from halvenor.app instead."));
        QCOMPARE(m_server->count("/release.zip"), 0);
    }

    // Automatic mode: a found release is downloaded, checked and staged, then installed once the
    // user has been away long enough, or as the app quits.
    void automatic_data() {
        QTest::addColumn<QString>("idle");
        QTest::addColumn<int>("interval");
        QTest::newRow("away after 5 s") << "5" << 1000;
        QTest::newRow("away after 120 s") << "120" << 20000;
    }
    void automatic() {
        QFETCH(QString, idle);
        QFETCH(int, interval);
        Updater::manualOnly = false;
        qputenv("HVN_UPDATE_IDLE", idle.toUtf8());
        qputenv("HVN_UPDATE_FIRST", "inf");
        const QString zip = makeRelease("good", "1.1.0");
        serveRelease(zip, "1.1.0", m_key.sign(zip));
        Platform::Defaults::setValue(QString::fromLatin1(Updater::autoUpdateKey), true);
        auto u = makeUpdater();
        QVERIFY(u->timer());
        QCOMPARE(u->timer()->interval(), 14400 * 1000);
        double away = 0;
        u->idleSeconds = [&away] { return std::optional<double>(away); };
        u->autoCheck();
        QTRY_VERIFY_WITH_TIMEOUT(u->staged().has_value(), 30000);
        QCOMPARE(u->state(), State::ready());
        QCOMPARE(u->menuTitle(), QStringLiteral("Restart to Update (Version 1.1.0)"));
        QCOMPARE(u->statusLine(),
                 QStringLiteral("Version 1.0.0. Version 1.1.0 is downloaded and installs by itself "
                                "when you step away."));
        QVERIFY(u->quietTimer() && u->quietTimer()->isActive());
        QCOMPARE(u->quietTimer()->interval(), interval);
        QVERIFY(m_launches.isEmpty());

        const double needed = idle.toDouble();
        away = needed - 1;
        u->installIfQuiet();
        QVERIFY(m_launches.isEmpty());
        away = needed + 0.7;
        u->busy = [] { return true; };
        u->installIfQuiet();
        QVERIFY(m_launches.isEmpty());
        u->busy = [] { return false; };
        u->checkNow(); // staged: the window offers it, and while it shows nothing installs
        QCOMPARE(u->state(), State::ready());
        u->installIfQuiet();
        QVERIFY(m_launches.isEmpty());
        u->window()->close();
        u->installIfQuiet();
        QCOMPARE(m_launches.size(), 1);
        QCOMPARE(m_launches.first().arguments[6], QStringLiteral("1"));
        QCOMPARE(Platform::Defaults::value(QString::fromLatin1(Updater::updatedFromKey)).toString(),
                 QStringLiteral("1.0.0"));
        QVERIFY(!u->staged());
        // Quitting afterwards starts no second swap.
        u->installOnQuit();
        QCOMPARE(m_launches.size(), 1);
        QVERIFY(runScript(m_launches.first()));
        QCOMPARE(BundleManifest_version(bundle()), QStringLiteral("1.1.0"));
    }

    void installOnQuit() {
        Updater::manualOnly = false;
        qputenv("HVN_UPDATE_FIRST", "inf");
        const QString zip = makeRelease("good", "1.1.0");
        serveRelease(zip, "1.1.0", m_key.sign(zip));
        auto u = makeUpdater();
        u->idleSeconds = [] { return std::nullopt; }; // no X11: never counts as away
        u->autoCheck();
        QTRY_VERIFY_WITH_TIMEOUT(u->staged().has_value(), 30000);
        u->installIfQuiet();
        QVERIFY(m_launches.isEmpty());
        u->installOnQuit();
        QCOMPARE(m_launches.size(), 1);
        QCOMPARE(m_launches.first().arguments[6], QStringLiteral("0"));
        QCOMPARE(Platform::Defaults::value(QString::fromLatin1(Updater::updatedFromKey)).toString(),
                 QStringLiteral("1.0.0"));
        QVERIFY(runScript(m_launches.first()));
        QCOMPARE(BundleManifest_version(bundle()), QStringLiteral("1.1.0"));
    }

    // A release that can't be staged is announced, at most once per version in 20 hours.
    void automaticAnnounces() {
        Updater::manualOnly = false;
        qputenv("HVN_UPDATE_FIRST", "inf");
        const QString zip = makeRelease("good", "1.1.0");
        serveRelease(zip, "1.1.0", QString()); // unsigned: the quiet download is refused
        auto u = makeUpdater();
        u->autoCheck();
        QTRY_COMPARE_WITH_TIMEOUT(u->state(), State::available(), 30000);
        QVERIFY(!u->staged());
        QVERIFY(u->window() && u->window()->isVisible());
        QVERIFY(Platform::Defaults::contains(Updater::shownKeyPrefix + "1.1.0"));
        u->window()->close();
        u->autoCheck();
        QTRY_COMPARE(m_server->count("/updates.json"), 2);
        QTest::qWait(300);
        QVERIFY(!u->window()->isVisible());
        // Another version shows at once.
        m_server->route("/updates.json", {200, feedFor("1.2.0", "release.zip", {})});
        u->autoCheck();
        QTRY_VERIFY(u->window()->isVisible());
    }

    void automaticOff() {
        Updater::manualOnly = false;
        qputenv("HVN_UPDATE_FIRST", "inf");
        Platform::Defaults::setValue(QString::fromLatin1(Updater::autoUpdateKey), false);
        const QString zip = makeRelease("good", "1.1.0");
        serveRelease(zip, "1.1.0", m_key.sign(zip));
        auto u = makeUpdater();
        QVERIFY(!u->autoUpdate());
        u->autoCheck();
        QTRY_COMPARE(u->state(), State::available());
        QCOMPARE(m_server->count("/release.zip"), 0);
        QCOMPARE(u->statusLine(), QStringLiteral("Version 1.0.0. Version 1.1.0 is available."));
    }

    // Manual-only start switches automatic installs off and stores that, arms no timer.
    void manualStart() {
        Platform::Defaults::setValue(QString::fromLatin1(Updater::autoUpdateKey), true);
        auto u = makeUpdater();
        QVERIFY(!u->autoUpdate());
        QCOMPARE(Platform::Defaults::boolValue(QString::fromLatin1(Updater::autoUpdateKey)),
                 std::optional<bool>(false));
        QVERIFY(!u->timer());
        QTest::qWait(200);
        QCOMPARE(m_server->count("/updates.json"), 0);
    }

    void whatsNew_data() {
        QTest::addColumn<QString>("stored"); // empty: nothing stored
        QTest::addColumn<QString>("added");
        QTest::addColumn<QString>("told"); // "", "note", "window"
        QTest::newRow("nothing stored") << ""
                                        << ""
                                        << "";
        QTest::newRow("same version") << "1.0.0"
                                      << "Dark mode"
                                      << "";
        QTest::newRow("1.0 before 1.0.0, no lists") << "1.0"
                                                    << ""
                                                    << "note";
        QTest::newRow("older, no lists") << "0.9"
                                         << ""
                                         << "note";
        QTest::newRow("older, with an added list") << "0.9"
                                                   << "Dark mode"
                                                   << "window";
    }
    void whatsNew() {
        QFETCH(QString, stored);
        QFETCH(QString, added);
        QFETCH(QString, told);
        QVERIFY(QDir(bundle()).removeRecursively());
        QVERIFY(makeBundle(bundle(), "1.0.0", "com.halvenor.Halvenor", {}, added));
        const QString key = QString::fromLatin1(Updater::updatedFromKey);
        if (!stored.isEmpty()) Platform::Defaults::setValue(key, stored);
        qputenv("HVN_UPDATE_NOTE_DELAY", "0");
        QSignalSpy notes(&Platform::Notifications::shared(), &Platform::Notifications::shown);
        auto u = makeUpdater();
        QVERIFY(!Platform::Defaults::contains(key));
        if (told == "note") {
            QTRY_COMPARE(notes.size(), 1);
            const auto r = notes.first().first().value<Platform::NotificationRequest>();
            QCOMPARE(r.identifier, QStringLiteral("hvn-updated"));
            QCOMPARE(r.title, QStringLiteral("Halvenor updated"));
            QCOMPARE(r.body,
                     QStringLiteral("You now have version 1.0.0. Everything you set up is still here."));
            QVERIFY(!r.sound);
        } else if (told == "window") {
            QTRY_COMPARE(u->state(), State::whatsNew());
            QVERIFY(u->window()->isVisible());
            u->closeWindow();
            QCOMPARE(u->state(), State::idle());
        }
        QTest::qWait(100);
        if (told != "note") QCOMPARE(notes.size(), 0);
        if (told != "window") QVERIFY(!u->window());
    }

    // The self-test takes the place of the normal start: no what's-new, no mode handling.
    void selfTestStart() {
        Platform::Defaults::setValue(QString::fromLatin1(Updater::updatedFromKey), "0.9");
        Platform::Defaults::setValue(QString::fromLatin1(Updater::autoUpdateKey), true);
        qputenv("HVN_UPDATE_TEST", "");
        m_server->route("/updates.json", {200, feedFor("1.0.0", "release.zip", {})});
        auto u = makeUpdater();
        QTRY_VERIFY(u->latest().has_value());
        QVERIFY(Platform::Defaults::contains(QString::fromLatin1(Updater::updatedFromKey)));
        QCOMPARE(Platform::Defaults::boolValue(QString::fromLatin1(Updater::autoUpdateKey)),
                 std::optional<bool>(true));
        QVERIFY(!u->window());
    }

    // Into the apps folder: copied under a temporary name, an older copy set aside in the trash, the
    // copy reopened by the script with the test settings left behind.
    void move_data() {
        QTest::addColumn<QString>(
            "there"); // what the apps folder holds: "", "same", "older", "other", "newer"
        QTest::addColumn<QString>("reopened"); // the version the script reopens
        QTest::addColumn<bool>("trashed");
        QTest::newRow("empty apps folder") << ""
                                           << "1.0.0" << false;
        QTest::newRow("same version there") << "same"
                                            << "1.0.0" << false;
        QTest::newRow("newer version there") << "newer"
                                             << "2.0.0" << false;
        QTest::newRow("older version there") << "older"
                                             << "1.0.0" << true;
        QTest::newRow("another app of that name") << "other"
                                                  << "1.0.0" << true;
    }
    void move() {
        QFETCH(QString, there);
        QFETCH(QString, reopened);
        QFETCH(bool, trashed);
        const QString downloads = home() + "/Downloads/Halvenor";
        QDir(home()).removeRecursively();
        QDir(m_env.filePath("data")).removeRecursively();
        QVERIFY(makeBundle(downloads, "1.0.0"));
        const QString dest = Updater::moveDestination();
        QCOMPARE(dest, home() + "/Applications/Halvenor");
        if (there == "same") QVERIFY(makeBundle(dest, "1.0.0"));
        if (there == "newer") QVERIFY(makeBundle(dest, "2.0.0"));
        if (there == "older") QVERIFY(makeBundle(dest, "0.9.0"));
        if (there == "other") QVERIFY(makeBundle(dest, "3.0.0", "com.example.Other"));
        auto u = makeUpdater(downloads, false);
        QVERIFY(u->offersMove());
        qputenv("HVN_UPDATE_TEST_MARK", "stays behind");
        QCOMPARE(u->moveToApplications(), std::nullopt);
        qunsetenv("HVN_UPDATE_TEST_MARK");
        QVERIFY(u->swapping());
        QCOMPARE(m_launches.size(), 1);
        QCOMPARE(m_launches.first().arguments,
                 InstallScript::moveArguments(QCoreApplication::applicationPid(), dest));
        QCOMPARE(BundleManifest_version(dest), reopened);
        QVERIFY(QFileInfo(dest + "/bin/halvenor").isExecutable());
        QCOMPARE(
            QDir(home() + "/Applications").entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
            (QStringList{"Halvenor"}));
        QCOMPARE(QDir(m_env.filePath("data/Trash/files")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(),
                 trashed ? 1 : 0);
        QVERIFY(QFileInfo::exists(downloads)); // the running copy stays where it was
        QVERIFY(runScript(m_launches.first()));
        QTRY_VERIFY(QFileInfo::exists(home() + "/relaunched-" + reopened + ".env"));
        const QByteArray env = readAll(home() + "/relaunched-" + reopened + ".env");
        QVERIFY(env.contains("HVN_TEST_KEEPS=1"));
        QVERIFY(!env.contains("HVN_UPDATE"));
    }

    // At start from the Downloads folder the app asks; "Not Now" goes on, "Move to Applications" moves.
    void moveOfferAtStart_data() {
        QTest::addColumn<QString>("answer");
        QTest::newRow("not now") << "Not Now";
        QTest::newRow("move") << "Move to Applications";
    }
    void moveOfferAtStart() {
        QFETCH(QString, answer);
        QDir(home()).removeRecursively();
        const QString downloads = home() + "/Downloads/Halvenor";
        QVERIFY(makeBundle(downloads, "1.0.0"));
        QString text, informative, buttons;
        QTimer answering;
        answering.setInterval(20);
        connect(&answering, &QTimer::timeout, this, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box) return;
            answering.stop();
            text = box->text();
            informative = box->informativeText();
            for (QAbstractButton *b : box->buttons())
                buttons += b->text() + (b == box->defaultButton() ? "*" : "") + ";";
            for (QAbstractButton *b : box->buttons())
                if (b->text() == answer) b->click();
        });
        answering.start();
        auto u = makeUpdater(downloads);
        QCOMPARE(text, QStringLiteral("Move Halvenor to your Applications folder in your home folder?"));
        QCOMPARE(informative,
                 QStringLiteral("Halvenor is running from your Downloads folder, so it can’t update itself. "
                                "In Applications it can install new versions and fixes when you "
                                "choose Update Now. Your settings stay the same."));
        QCOMPARE(buttons, QStringLiteral("Move to Applications*;Not Now;"));
        const bool moved = answer != "Not Now";
        QCOMPARE(m_launches.size(), moved ? 1 : 0);
        QCOMPARE(QFileInfo::exists(Updater::moveDestination()), moved);
        QCOMPARE(u->swapping(), moved);
    }

    // A copy that can't be made leaves the apps folder as it was, an older copy included.
    void moveFails_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("apps folder is a file") << "file";
        QTest::newRow("apps folder read-only, older copy there") << "read-only";
    }
    void moveFails() {
        QFETCH(QString, kind);
        if (kind == "read-only" && geteuid() == 0) QSKIP("root writes into any folder");
        QDir(home()).removeRecursively();
        const QString downloads = home() + "/Downloads/Halvenor";
        QVERIFY(makeBundle(downloads, "1.0.0"));
        const QString apps = home() + "/Applications";
        if (kind == "file") {
            QFile f(apps);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("not a folder");
        } else {
            QVERIFY(makeBundle(Updater::moveDestination(), "0.9.0"));
        }
        const QMap<QString, QString> before = picture(home());
        if (kind == "read-only") QFile::setPermissions(apps, QFile::ReadOwner | QFile::ExeOwner);
        auto u = makeUpdater(downloads, false);
        const auto problem = u->moveToApplications();
        if (kind == "read-only")
            QFile::setPermissions(apps, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QCOMPARE(problem,
                 std::optional<QString>("Your computer didn’t let Halvenor copy itself into Applications. "
                                        "Drag it there yourself in Files."));
        QCOMPARE(picture(home()), before);
        QVERIFY(m_launches.isEmpty());
        QVERIFY(!u->swapping());
    }
};

QTEST_MAIN(TestUpdaterFlow)
#include "tst_updater_flow.moc"
