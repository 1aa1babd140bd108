// The snapshot mode and the drop-down test run as the user would: the halvenor binary with the
// mode's variable, over a data folder holding a real data.json that must come out byte for byte
// as it went in.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The defaults stand for a run that gave no usable result. They come back unchanged after a
// timeout, so a test expecting exit code 0 or 1 fails on the code before it looks at the lines.
struct Run {
    int exitCode = -1;
    QStringList lines;
};

// A data folder with the fixture school's data file in it.
struct DataFolder {
    QTemporaryDir dir;
    QByteArray original;
    QDateTime modified;
    // The copy is made owner-writable because a copied file keeps its source's permissions; with a
    // read-only one, the app could leave the file alone merely because it couldn't write. Bytes
    // and time are recorded last, from the copy itself, as the baseline for untouched().
    DataFolder() {
        QFile::copy(QStringLiteral(HVN_FIXTURES "/screens/data.json"), file());
        QFile::setPermissions(file(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        original = read();
        modified = QFileInfo(file()).lastModified();
    }
    QString file() const { return dir.filePath(QStringLiteral("data.json")); }
    QByteArray read() const {
        QFile f(file());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Untouched: same bytes, same time, nothing set aside or added beside it.
    bool untouched() const {
        // A failed fixture copy leaves original empty, and without the first check an unreadable
        // file would compare equal to it.
        return !original.isEmpty() && read() == original && QFileInfo(file()).lastModified() == modified &&
               QDir(dir.path()).entryList(QDir::Files) == QStringList{QStringLiteral("data.json")};
    }
};

// Starts the app in a process of its own and waits for it to end. The order of the environment
// steps matters: inherited mode variables go first, then the folders are set, and vars comes last
// so that a test can override any of it.
Run runApp(const QMap<QString, QString> &vars, const QString &dataDir) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // A mode variable left in the caller's shell would otherwise reach the app and could select
    // another mode than the one under test.
    for (const char *name : {"BQ_ENGINE_TEST", "BQ_PRESET_TEST", "BQ_FEATURE_TEST", "BQ_SNAPSHOT_DIR",
                             "BQ_DROPDOWN_TEST", "BQ_BLANK", "HVN_QUIT_AFTER_START"})
        env.remove(name);
    env.insert("BQ_DATA_DIR", dataDir);
    // The config folder sits next to the data folder, not inside it, so files written there don't
    // upset the single-file listing in untouched().
    env.insert("XDG_CONFIG_HOME", dataDir + "-config");
    env.remove("DBUS_SESSION_BUS_ADDRESS");
    for (auto it = vars.cbegin(); it != vars.cend(); ++it)
        env.insert(it.key(), it.value());
    QProcess app;
    app.setProcessEnvironment(env);
    // Only standard output is captured. Warnings on standard error go to the test's own error
    // stream and can't shift the line counts the tests compare.
    app.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    app.start(QStringLiteral(HVN_APP), {});
    Run run;
    // This is also false when the binary couldn't be started. After kill() the second wait lets
    // the process end before the QProcess is destroyed.
    if (!app.waitForFinished(90000)) {
        app.kill();
        app.waitForFinished();
        return run;
    }
    // A crash has no meaningful exit code, so it is reported as -1, like a timeout.
    run.exitCode = app.exitStatus() == QProcess::NormalExit ? app.exitCode() : -1;
    run.lines = QString::fromUtf8(app.readAllStandardOutput()).split('\n');
    // Output ending in a newline splits with an empty last piece: "a\nb\n" gives "a", "b" and "".
    // Dropping it leaves two lines, and no output at all gives an empty list.
    if (!run.lines.isEmpty() && run.lines.last().isEmpty()) run.lines.removeLast();
    return run;
}

// File names with their expected pixel sizes. The order counts: snapshotsThatCantBeWritten()
// matches entry i with output line i, so a new picture must be entered where the app writes it.
const QList<std::pair<QString, QSize>> &pictures() {
    static const QList<std::pair<QString, QSize>> table = {
        {"today.png", {980, 700}},          {"calendar.png", {980, 700}},
        {"homework.png", {980, 700}},       {"setup.png", {980, 700}},
        {"menubar-popup.png", {360, 640}},  {"tarrowby-setup.png", {980, 1500}},
        {"tarrowby-today.png", {980, 820}}, {"tarrowby-homework.png", {980, 820}},
        {"overlay.png", {300, 58}},         {"welcome.png", {980, 700}},
    };
    return table;
}

// "(390.0, 170.0, 360.0, 625.0)" → the rectangle.
QRectF rectOf(const QString &text) {
    // Only x and y may be negative. Text that doesn't match gives a null rectangle, which the
    // isEmpty() check in dropdown() catches for the panel.
    static const QRegularExpression re(
        QStringLiteral("^\\((-?[0-9.]+), (-?[0-9.]+), ([0-9.]+), ([0-9.]+)\\)$"));
    const auto m = re.match(text);
    if (!m.hasMatch()) return {};
    return {m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3).toDouble(),
            m.captured(4).toDouble()};
}

} // namespace

class TstCalendarModes : public QObject {
    Q_OBJECT

private slots:
    void snapshots() {
        DataFolder data;
        QTemporaryDir out;
        // Only the temporary folder exists, so the app has to create all three levels below it.
        const QString dir = out.filePath("missing/parents/shots");
        const Run run = runApp({{"BQ_SNAPSHOT_DIR", dir}}, data.dir.path());
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.lines, QStringList{"snapshots saved in " + dir});
        QStringList written = QDir(dir).entryList(QDir::Files, QDir::Time | QDir::Reversed);
        QStringList expected;
        for (const auto &[name, size] : pictures()) {
            expected << name;
            const QImage image(dir + "/" + name);
            QVERIFY2(!image.isNull(), qPrintable(name));
            // The offscreen screen draws at scale 1.
            QCOMPARE(image.size(), size);
        }
        // Both lists are sorted so that only the set of names counts; a missing picture or an
        // extra file fails the comparison.
        written.sort();
        expected.sort();
        QCOMPARE(written, expected);
        // The welcome screen comes from a store without a set-up, whatever the data file held.
        QVERIFY(QImage(dir + "/welcome.png") != QImage(dir + "/today.png"));
        QVERIFY(data.untouched());
    }

    void snapshotsThatCantBeWritten() {
        DataFolder data;
        QTemporaryDir out;
        // A folder under a plain file can't be made.
        QFile blocker(out.filePath("file"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        const QString dir = out.filePath("file/shots");
        const Run run = runApp({{"BQ_SNAPSHOT_DIR", dir}}, data.dir.path());
        QCOMPARE(run.exitCode, 1);
        // One line for each picture plus the closing line, 11 for the ten entries. QCOMPARE leaves
        // the test on a mismatch, so the indexing below stays in range.
        QCOMPARE(run.lines.size(), pictures().size() + 1);
        for (qsizetype i = 0; i < pictures().size(); ++i)
            QCOMPARE(run.lines[i], "✗ couldn't write " + dir + "/" + pictures()[i].first);
        // The closing line is printed even when no picture was saved; the exit code and the ✗
        // lines carry the failure.
        QCOMPARE(run.lines.last(), "snapshots saved in " + dir);
        QVERIFY(data.untouched());
    }

    void dropdown() {
        DataFolder data;
        QTemporaryDir out;
        const QString prefix = out.filePath("pop");
        const Run run = runApp({{"BQ_DROPDOWN_TEST", prefix}}, data.dir.path());
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.lines.size(), 3);
        QCOMPARE(run.lines.last(), QStringLiteral("PASS dropdown"));
        // The three flags are matched as literal "true", so a "false" in any of them makes the
        // whole line fail to match.
        static const QRegularExpression line(
            QStringLiteral("^(not-set-up|set-up): icon (\\(.*\\))  pop-up (\\(.*\\))  below icon: true  "
                           "under icon: true  on screen: true$"));
        qreal heights[2] = {0, 0};
        for (int i = 0; i < 2; ++i) {
            const auto m = line.match(run.lines[i]);
            QVERIFY2(m.hasMatch(), qPrintable(run.lines[i]));
            QCOMPARE(m.captured(1), i == 0 ? QStringLiteral("not-set-up") : QStringLiteral("set-up"));
            const QRectF icon = rectOf(m.captured(2));
            const QRectF panel = rectOf(m.captured(3));
            QVERIFY(!panel.isEmpty());
            // The offscreen screen has no top bar: the icon has no height and sits on its top edge.
            QCOMPARE(icon.width(), 140.0);
            QCOMPARE(icon.height(), 0.0);
            QCOMPARE(panel.width(), 360.0);
            // Upward coordinates: the panel's top edge hangs 5 below the icon.
            QCOMPARE(panel.y() + panel.height(), icon.y() - 5);
            // Kept for the comparison after the loop: index 0 is the pop-up without a set-up,
            // index 1 the one with it, which must be taller.
            heights[i] = panel.height();
            const QImage image(prefix + "-" + m.captured(1) + ".png");
            QVERIFY(!image.isNull());
            // The picture is drawn at twice the panel's size: a 360 by 625 panel gives 720 by 1250
            // pixels.
            QCOMPARE(image.size(), panel.size().toSize() * 2);
        }
        QVERIFY(heights[1] > heights[0]);
        QVERIFY(data.untouched());
    }

    void dropdownPicturesThatCantBeWritten() {
        DataFolder data;
        const QString prefix = QStringLiteral("/nonexistent-hvn-folder/pop");
        const Run run = runApp({{"BQ_DROPDOWN_TEST", prefix}}, data.dir.path());
        QCOMPARE(run.exitCode, 1);
        // Both states must be reported, so a failure on the first picture may not end the run.
        // Other output lines are left open here.
        QVERIFY(run.lines.contains("FAIL not-set-up: couldn't write " + prefix + "-not-set-up.png"));
        QVERIFY(run.lines.contains("FAIL set-up: couldn't write " + prefix + "-set-up.png"));
        QCOMPARE(run.lines.last(), QStringLiteral("FAIL dropdown"));
        QVERIFY(data.untouched());
    }

    void withoutAScreen_data() {
        QTest::addColumn<QString>("variable");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("drop-down") << "BQ_DROPDOWN_TEST"
                                   << QStringList{"FAIL no main screen to show the pop-up on",
                                                  "FAIL dropdown"};
        // The closing line is missing from this row because it holds a temporary path known only
        // in the test body, which appends it.
        QTest::newRow("snapshots") << "BQ_SNAPSHOT_DIR" << QStringList{"✗ no screen to draw the pictures on"};
    }
    // Gives Qt's offscreen platform a configuration with an empty screen list. This is the one
    // test that sets QT_QPA_PLATFORM; the others pass on whatever the environment holds.
    void withoutAScreen() {
        QFETCH(QString, variable);
        QFETCH(QStringList, lines);
        DataFolder data;
        QTemporaryDir out;
        QFile config(out.filePath("no-screens.json"));
        QVERIFY(config.open(QIODevice::WriteOnly));
        config.write(R"({"screens": []})");
        // Closing flushes the buffered text to disk before the app reads the file.
        config.close();
        const QString value = out.filePath("x");
        const Run run =
            runApp({{variable, value}, {"QT_QPA_PLATFORM", "offscreen:configfile=" + config.fileName()}},
                   data.dir.path());
        QCOMPARE(run.exitCode, 1);
        if (variable == "BQ_SNAPSHOT_DIR") lines << "snapshots saved in " + value;
        QCOMPARE(run.lines, lines);
        QVERIFY(data.untouched());
    }

    // Snapshots come before the drop-down test in the dispatch.
    void snapshotsWinOverDropdown() {
        DataFolder data;
        QTemporaryDir out;
        const Run run =
            runApp({{"BQ_DROPDOWN_TEST", out.filePath("pop")}, {"BQ_SNAPSHOT_DIR", out.filePath("shots")}},
                   data.dir.path());
        QCOMPARE(run.exitCode, 0);
        // The single line shows that the drop-down test printed nothing, not even its verdict.
        QCOMPARE(run.lines, QStringList{"snapshots saved in " + out.filePath("shots")});
        QVERIFY(!QFile::exists(out.filePath("pop-set-up.png")));
    }
};

// The test process needs no screen or platform plugin of its own: QImage works without a GUI
// application, and windows belong to the child process.
QTEST_GUILESS_MAIN(TstCalendarModes)
#include "tst_calendar_modes.moc"
