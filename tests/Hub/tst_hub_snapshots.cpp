// The app's snapshot mode as a student's machine runs it: the real executable, a fresh HOME on a
// private bus, a folder that doesn't exist yet.
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

class TstHubSnapshots : public QObject {
    Q_OBJECT
    QTemporaryDir m_tmp;

    QString conf() const { return m_tmp.filePath(QStringLiteral("config/halvenor/Halvenor.ini")); }

    QString runApp(const QString &dir, const QString &workingDir = {}) {
        QProcess app;
        if (!workingDir.isEmpty()) app.setWorkingDirectory(workingDir);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HVN_HUB_SNAPSHOT_DIR"), dir);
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
            QSettings settings(conf(), QSettings::IniFormat);
            settings.clear();
            if (!storedTab.isEmpty()) settings.setValue(QStringLiteral("hvnMenuTab"), storedTab);
        }
        const QString dir = m_tmp.filePath(QString(QTest::currentDataTag()).replace(' ', '-') + "/shots/a");
        const QStringList lines = runApp(dir).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 3);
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
            QVERIFY2(!image.isNull(), qPrintable(name));
            QCOMPARE(image.width() % width, 0); // whole points at the backing scale
        }
        // The user's own choice is left as it was.
        QSettings after(conf(), QSettings::IniFormat);
        QCOMPARE(after.value(QStringLiteral("hvnMenuTab")).toString(), storedTab);
        QCOMPARE(after.contains(QStringLiteral("hvnMenuTab")), !storedTab.isEmpty());
    }

    void emptyFolderMeansTheCurrentOne() {
        const QString here = m_tmp.filePath(QStringLiteral("here"));
        QVERIFY(QDir().mkpath(here));
        const QStringList lines = runApp(QString(), here).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(lines.value(2), QStringLiteral("hub snapshots saved in "));
        QCOMPARE(QDir(here).entryList(QDir::Files).size(), 9);
    }
};

QTEST_MAIN(TstHubSnapshots)
#include "tst_hub_snapshots.moc"
