// A whole update of the installed app: `cmake --install` into a temporary folder, a release of it
// with a higher version (zip, manifest, signature made by openssl with a test key), the feed and
// archive served over HTTPS on loopback, and the installed copy's updater running its self-test
// until the install script has swapped the folder. Then refusals end to end, and the installed
// program's own self-test lines.
#include "UpdateFixture.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTest>
#include <memory>

using namespace UpdateFixture;

class TestUpdaterE2E : public QObject {
    Q_OBJECT

    QTemporaryDir m_tmp;
    TestCerts m_certs;
    TestKey m_key;
    TestKey m_stranger;
    std::unique_ptr<ReleaseServer> m_server;
    QString m_installed; // <tmp>/apps/Halvenor
    QString m_version;   // the installed version

    QString logFile() const { return m_tmp.filePath("run/halvenor-update.log"); }

    static QString manifestVersion(const QString &bundle) {
        QFile f(bundle + "/manifest.json");
        f.open(QIODevice::ReadOnly);
        return QJsonDocument::fromJson(f.readAll()).object().value("version").toString();
    }

    // A copy of the installed folder that says it is `version`, zipped; its path.
    QString makeRelease(const QString &version, const QString &identifier = "com.halvenor.Halvenor") {
        const QString folder = m_tmp.filePath("release-" + version + "/Halvenor");
        QDir(folder).removeRecursively();
        QDir().mkpath(QFileInfo(folder).absolutePath());
        bool ok = false;
        run("cp", {"-a", m_installed, folder}, &ok);
        if (!ok) return {};
        QFile f(folder + "/manifest.json");
        f.open(QIODevice::ReadOnly);
        QJsonObject m = QJsonDocument::fromJson(f.readAll()).object();
        f.close();
        m.insert("version", version);
        m.insert("identifier", identifier);
        m.insert("added", "Everything the tests needed");
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(QJsonDocument(m).toJson());
        f.close();
        const QString zip = m_tmp.filePath("release-" + version + ".zip");
        return zipFolder(folder, zip) ? zip : QString();
    }

    void serve(const QString &version, const QString &zip, const QString &signature) {
        m_server->routeFile("/release.zip", zip);
        const QJsonObject entry{{"version", version},
                                {"url", m_server->url("/release.zip")},
                                {"sha256", sha256(zip)},
                                {"signature", signature}};
        m_server->route(
            "/updates.json",
            {200, QJsonDocument(QJsonObject{{"apps", QJsonObject{{"halvenor-2", entry}}}}).toJson()});
    }

    QProcessEnvironment env(bool relaunch) const {
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert("HVN_UPDATE_TEST", "1");
        e.insert("HVN_UPDATE_LOG", "");
        e.insert("HVN_UPDATE_FEED", m_server->url("/updates.json"));
        if (!relaunch) e.insert("HVN_UPDATE_NO_RELAUNCH", "");
        e.insert("QT_QPA_PLATFORM", "offscreen");
        e.insert("XDG_RUNTIME_DIR", m_tmp.filePath("run"));
        e.insert("HOME", m_tmp.filePath("home"));
        e.insert("XDG_CONFIG_HOME", m_tmp.filePath("home/.config"));
        e.insert("HVN_QUIT_AFTER_START", "1"); // the reopened app starts and quits
        return e;
    }

    // The installed copy's updater, run to its end; what it printed. The process runs while this
    // test's event loop serves the feed.
    QString runHost(bool relaunch = false) {
        QProcess host;
        host.setProcessEnvironment(env(relaunch));
        host.setProcessChannelMode(QProcess::MergedChannels);
        host.start(QStringLiteral(HVN_E2E_HOST), {m_installed, m_certs.dir.filePath("ca.crt"),
                                                  QString::fromLatin1(m_key.publicKey.toBase64())});
        QElapsedTimer t;
        t.start();
        while (host.state() != QProcess::NotRunning && t.elapsed() < 90000)
            QTest::qWait(20);
        return QString::fromUtf8(host.readAll());
    }

    QStringList testLines(const QString &out) const {
        QStringList lines;
        for (const QString &l : out.split('\n'))
            if (l.startsWith("update test: ") || l.startsWith("updater: ")) lines << l;
        return lines;
    }

private slots:
    void initTestCase() {
        QDir().mkpath(m_tmp.filePath("run"));
        // Qt refuses a runtime folder others can read and falls back to a shared one, where a copy
        // of the app that the user runs would hold the one-copy lock.
        QVERIFY(QFile::setPermissions(m_tmp.filePath("run"),
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        QDir().mkpath(m_tmp.filePath("home"));
        QVERIFY(m_certs.make());
        QVERIFY(m_key.make());
        QVERIFY(m_stranger.make());
        m_installed = m_tmp.filePath("apps/Halvenor");
        bool ok = false;
        run("cmake", {"--install", HVN_BUILD_DIR, "--prefix", m_installed}, &ok);
        QVERIFY(ok);
        QVERIFY(QFileInfo(m_installed + "/bin/halvenor").isExecutable());
        QVERIFY(QFileInfo::exists(m_installed + "/licenses/LICENSE-tabler-icons.txt"));
        m_version = manifestVersion(m_installed);
        QVERIFY(!m_version.isEmpty());
    }

    void init() {
        m_server = std::make_unique<ReleaseServer>(m_certs.dir.path());
        QVERIFY(m_server->listening());
        QFile::remove(logFile());
    }

    // The installed program's own self-test: lines only, the folder untouched.
    void installedSelfTest_data() {
        QTest::addColumn<QString>("feed");
        QTest::addColumn<QStringList>("then");
        QTest::newRow("same version, file feed")
            << "file" << QStringList{"update test: newest is VERSION, newer: false"};
        // The reply of a file feed still signals after the read: the app goes on to the download.
        QTest::newRow("newer version, file feed, archive missing")
            << "file-newer"
            << QStringList{"update test: newest is 99.0.0, newer: true",
                           "update test: FAILED: The download didn’t finish. Check your internet connection "
                           "and try again."};
        QTest::newRow("nothing listening") << "https://127.0.0.1:1/updates.json"
                                           << QStringList{"update test: check failed: Connection refused"};
    }
    void installedSelfTest() {
        QFETCH(QString, feed);
        QFETCH(QStringList, then);
        if (feed.startsWith("file")) {
            const bool newer = feed == "file-newer";
            QFile f(m_tmp.filePath("feed.json"));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(
                QJsonDocument(
                    QJsonObject{{"apps", QJsonObject{{"halvenor-2",
                                                      QJsonObject{{"version", newer ? "99.0.0" : m_version},
                                                                  {"url", "https://localhost:1/r.zip"}}}}}})
                    .toJson());
            f.close();
            feed = QUrl::fromLocalFile(f.fileName()).toString();
        }
        const QMap<QString, QString> before = picture(m_installed);
        QProcess app;
        QProcessEnvironment e = env(false);
        e.insert("HVN_UPDATE_FEED", feed);
        e.remove("HVN_QUIT_AFTER_START");
        app.setProcessEnvironment(e);
        app.start(m_installed + "/bin/halvenor");
        QVERIFY(app.waitForFinished(60000));
        QCOMPARE(app.exitStatus(), QProcess::NormalExit);
        const QStringList lines = testLines(QString::fromUtf8(app.readAllStandardOutput()));
        QCOMPARE(lines, QStringList{"update test: Halvenor " + m_version + ", feed " + feed} +
                            then.replaceInStrings("VERSION", m_version));
        QCOMPARE(picture(m_installed), before);
    }

    void refusedEndToEnd_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("line");
        QTest::newRow("signed by a stranger")
            << "stranger"
            << "update test: FAILED: The download wasn’t signed by Halvenor, so it wasn’t installed.";
        QTest::newRow("another app")
            << "identifier"
            << "update test: FAILED: The download wasn’t the right app. Please try again later.";
        QTest::newRow("503 feed") << "503"
                                  << "update test: check failed: The update server answered 503.";
        QTest::newRow("feed without this app")
            << "no-entry"
            << "update test: check failed: There’s no update information for this app.";
    }
    void refusedEndToEnd() {
        QFETCH(QString, kind);
        QFETCH(QString, line);
        const QString zip =
            makeRelease("99.0.0", kind == "identifier" ? "com.example.Other" : "com.halvenor.Halvenor");
        QVERIFY(!zip.isEmpty());
        serve("99.0.0", zip, kind == "stranger" ? m_stranger.sign(zip) : m_key.sign(zip));
        if (kind == "503") m_server->route("/updates.json", {503, "busy"});
        if (kind == "no-entry") m_server->route("/updates.json", {200, "{\"apps\":{}}"});
        const QMap<QString, QString> before = picture(QFileInfo(m_installed).absolutePath());
        const QStringList lines = testLines(runHost());
        QVERIFY2(lines.contains(line), qPrintable(lines.join('\n')));
        QTest::qWait(500);
        QCOMPARE(picture(QFileInfo(m_installed).absolutePath()), before);
        QVERIFY(!QFileInfo::exists(logFile()));
    }

    // check → available → download → verify → the script swaps once the app has quit.
    void update_data() {
        QTest::addColumn<QString>("version");
        QTest::addColumn<bool>("relaunch");
        QTest::newRow("without relaunch") << "99.0.0" << false;
        QTest::newRow("with relaunch") << "99.0.1" << true;
    }
    void update() {
        QFETCH(QString, version);
        QFETCH(bool, relaunch);
        const QString zip = makeRelease(version);
        QVERIFY(!zip.isEmpty());
        serve(version, zip, m_key.sign(zip));
        const QString before = manifestVersion(m_installed);
        const QByteArray program = sha256(m_installed + "/bin/halvenor").toLatin1();
        const QStringList lines = testLines(runHost(relaunch));
        QCOMPARE(lines,
                 (QStringList{"update test: Halvenor " + before + ", feed " + m_server->url("/updates.json"),
                              "update test: newest is " + version + ", newer: true"}));
        QCOMPARE(m_server->count("/release.zip"), 1);
        // The host has quit; the script swaps within moments.
        QTRY_COMPARE_WITH_TIMEOUT(manifestVersion(m_installed), version, 40000);
        QTRY_VERIFY(QFile(logFile()).size() > 0);
        const QString apps = QFileInfo(m_installed).absolutePath();
        QTRY_COMPARE(QDir(apps).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                     (QStringList{"Halvenor"}));
        QVERIFY(QFileInfo(m_installed + "/bin/halvenor").isExecutable());
        QCOMPARE(sha256(m_installed + "/bin/halvenor").toLatin1(), program);
        QFile log(logFile());
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QByteArray text = log.readAll();
        QVERIFY2(text.contains(": updating " + m_installed.toUtf8()), text.constData());
        // The installed swap program swapped the folders in one step.
        QVERIFY2(text.contains("swap: exchanged"), text.constData());
        if (relaunch)
            QTRY_VERIFY_WITH_TIMEOUT(readLog().contains("reopened"), 10000);
        else {
            QTest::qWait(800);
            QVERIFY(!readLog().contains("reopened"));
        }
    }

private:
    QByteArray readLog() const {
        QFile f(logFile());
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }
};

QTEST_MAIN(TestUpdaterE2E)
#include "tst_updater_e2e.moc"
