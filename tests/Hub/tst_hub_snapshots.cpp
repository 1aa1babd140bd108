// The app's snapshot mode as a student's machine runs it: the real executable, a fresh HOME on a
// private bus, a folder that doesn't exist yet.
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

// Starts the built executable as a child process, with environment variables choosing its snapshot
// mode, and judges the run by its standard output and the files it leaves. The tests launch it
// through one helper, which points the child's config home into the fixture's temporary folder, so
// settings written before a launch can be read back after it. That folder outlives each data row,
// so rows name their output folders after their own tag to keep from finding another row's
// pictures.
class TstHubSnapshots : public QObject {
    Q_OBJECT
    QTemporaryDir m_tmp;

    QString conf() const { return m_tmp.filePath(QStringLiteral("config/halvenor/Halvenor.ini")); }

    // An empty result stands for a failed start, a timeout, a crash or a non-zero exit code, so
    // callers check the lines they got before indexing them.
    QString runApp(const QString &dir, const QString &workingDir = {}, const QStringList &more = {}) {
        QProcess app;
        if (!workingDir.isEmpty()) app.setWorkingDirectory(workingDir);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // A null dir leaves the variable as inherited, while an empty but non-null one sets it to
        // nothing; emptyFolderMeansTheCurrentOne depends on that difference.
        if (!dir.isNull()) env.insert(QStringLiteral("HVN_HUB_SNAPSHOT_DIR"), dir);
        // Only the first equals sign splits a pair: "A=b=c" sets A to "b=c".
        for (const QString &pair : more)
            env.insert(pair.section(QLatin1Char('='), 0, 0), pair.section(QLatin1Char('='), 1));
        // Set after the extra pairs, so none of them can move the settings away from conf().
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_tmp.filePath(QStringLiteral("config")));
        app.setProcessEnvironment(env);
        app.start(QStringLiteral(HVN_APP), {});
        if (!app.waitForFinished(90000)) return {};
        if (app.exitStatus() != QProcess::NormalExit || app.exitCode() != 0) return {};
        return QString::fromUtf8(app.readAllStandardOutput());
    }

private slots:
    void writesNinePicturesAndReports_data() {
        QTest::addColumn<QString>("storedTab");
        QTest::newRow("never chose a tab") << QString();
        QTest::newRow("last on the mail tab") << QStringLiteral("email");
    }
    void writesNinePicturesAndReports() {
        QFETCH(QString, storedTab);
        QDir().mkpath(QFileInfo(conf()).path());
        {
            // The inner block ends the QSettings object, which writes the file out before the app
            // starts. Clearing first drops what an earlier row or launch left.
            QSettings settings(conf(), QSettings::IniFormat);
            settings.clear();
            if (!storedTab.isEmpty()) settings.setValue(QStringLiteral("hvnMenuTab"), storedTab);
        }
        // The tag becomes a folder name, such as "last-on-the-mail-tab/shots/a". Nothing here
        // creates any level of it.
        const QString dir = m_tmp.filePath(QString(QTest::currentDataTag()).replace(' ', '-') + "/shots/a");
        const QStringList lines = runApp(dir).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 3);
        // A line that doesn't match captures an empty string, so a wrong width or a missing PASS
        // fails the name comparisons below.
        const QRegularExpression menuLine(R"(^menu (\w+): \(-?\d+\.0, -?\d+\.0, 380\.0, \d+\.0\) PASS$)");
        QCOMPARE(menuLine.match(lines[0]).captured(1), QStringLiteral("school"));
        QCOMPARE(menuLine.match(lines[1]).captured(1), QStringLiteral("email"));
        QCOMPARE(lines[2], QStringLiteral("hub snapshots saved in ") + dir);

        const QList<QPair<QString, int>> files = {
            {"hub-home", 1120},        {"hub-email", 1120},   {"hub-screen", 1120},
            {"hub-settings", 1120},    {"window-home", 1180}, {"window-calendar", 1180},
            {"window-settings", 1180}, {"menu-school", 380},  {"menu-email", 380},
        };
        QCOMPARE(QDir(dir).entryList(QDir::Files).size(), files.size());
        for (const auto &[name, width] : files) {
            const QImage image(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
            // Checked first because a null image has width 0, which would pass the remainder test.
            QVERIFY2(!image.isNull(), qPrintable(name));
            // For a 1120 point picture, 1120 or 2240 pixels pass, while 1680 leaves 560 and fails.
            QCOMPARE(image.width() % width, 0); // whole points at the backing scale
        }
        // The user's own choice is left as it was.
        QSettings after(conf(), QSettings::IniFormat);
        QCOMPARE(after.value(QStringLiteral("hvnMenuTab")).toString(), storedTab);
        // A missing key also reads as an empty string, so only this tells "never chosen" from a
        // stored empty value.
        QCOMPARE(after.contains(QStringLiteral("hvnMenuTab")), !storedTab.isEmpty());
    }

    void emptyFolderMeansTheCurrentOne() {
        const QString here = m_tmp.filePath(QStringLiteral("here"));
        QVERIFY(QDir().mkpath(here));
        const QStringList lines =
            runApp(QStringLiteral(""), here).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // value() gives an empty string when there are fewer than three lines, so a failed run
        // fails the comparison instead of indexing out of range.
        QCOMPARE(lines.value(2), QStringLiteral("hub snapshots saved in "));
        QCOMPARE(QDir(here).entryList(QDir::Files).size(), 9);
    }

    // The screen tool's snapshot variable hands the launch to that tool alone, which draws its own
    // pictures and ends the process; the hub's own snapshot mode comes first when both are set.
    // Without its picture the tool only says so and ends too.
    void screenToolSnapshotTakesOver_data() {
        QTest::addColumn<bool>("hubToo");
        QTest::addColumn<bool>("withPicture");
        QTest::newRow("screen tool's alone") << false << true;
        QTest::newRow("the hub's as well") << true << true;
        QTest::newRow("no picture") << false << false;
    }
    void screenToolSnapshotTakesOver() {
        QFETCH(bool, hubToo);
        QFETCH(bool, withPicture);
        const QString picture = m_tmp.filePath(QStringLiteral("page.png"));
        QImage page(640, 240, QImage::Format_RGB32);
        page.fill(Qt::white);
        {
            QPainter p(&page);
            p.setFont(QFont(QStringLiteral("DejaVu Sans"), 28));
            p.setPen(Qt::black);
            p.drawText(page.rect(), Qt::AlignCenter, QStringLiteral("Quiz on Friday"));
        }
        QVERIFY(page.save(picture));
        const QString tag = QString(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-'));
        const QString screenDir = m_tmp.filePath(tag + QStringLiteral("-screen"));
        const QString hubDir = m_tmp.filePath(tag + QStringLiteral("-hub"));
        // Only the screen tool's folder is made beforehand; the hub's stays absent, so its
        // existence later would show that the hub's mode ran.
        QVERIFY(QDir().mkpath(screenDir));
        QStringList vars{QStringLiteral("GT_SNAPSHOT_DIR=") + screenDir,
                         QStringLiteral("GT_DATA_DIR=") + m_tmp.filePath(tag + QStringLiteral("-data"))};
        if (withPicture) vars << QStringLiteral("GT_TEST_IMAGE=") + picture;
        // The null string keeps the hub's variable out of the child's additions when only the
        // screen tool is asked for.
        const QStringList lines =
            runApp(hubToo ? hubDir : QString(), {}, vars).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QVERIFY(!lines.isEmpty()); // the process ended by itself
        if (!withPicture) {
            QCOMPARE(lines,
                     QStringList{QStringLiteral("GT_SNAPSHOT_DIR needs GT_TEST_IMAGE, the picture that "
                                                "stands in for the screen: no pictures saved.")});
            QVERIFY(QDir(screenDir).isEmpty());
            QVERIFY(!QFileInfo::exists(m_tmp.filePath(tag + QStringLiteral("-data"))));
        } else if (hubToo) {
            // With both variables set, the hub's closing line and an untouched screen folder
            // together show which mode won.
            QCOMPARE(lines.last(), QStringLiteral("hub snapshots saved in ") + hubDir);
            QVERIFY(QDir(screenDir).isEmpty());
        } else {
            QCOMPARE(lines.last(), QStringLiteral("saved 7-settings.png"));
            QVERIFY(QDir(screenDir).entryList(QDir::Files).contains(QStringLiteral("7-settings.png")));
            QVERIFY(!QFileInfo::exists(hubDir));
        }
    }
};

// The generated main creates the application object before any test runs, which the font and text
// drawing above need.
QTEST_MAIN(TstHubSnapshots)
#include "tst_hub_snapshots.moc"
