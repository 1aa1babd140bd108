// The app's self-test modes, run as the user would: the halvenor binary with the mode's variable.
// Also that no mode writes the user's data file.
#include "CalendarKit/Engine/Engine.h"
#include "CalendarKit/Engine/Presets.h"
#include "CalendarKit/SelfTest/CalendarTestsReport.h"
#include "CalendarKit/SelfTest/SampleSchool.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace CalendarKit;

namespace {

// What one run of the app left behind. The exit code stays -1 unless the process ended normally,
// so a timeout, a failed start and a crash all fail a comparison with 0. The lines come from
// standard output only.
struct Run {
    int exitCode = -1;
    QStringList lines;
};

// Runs the app with these variables on top of a clean environment: a private data and config folder,
// none of the tool's switches.
Run runApp(const QMap<QString, QString> &vars, const QString &dataDir) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The environment is copied from whoever runs the tests, so a switch set in that shell would
    // otherwise pick a mode or change the clock for the app.
    for (const char *name : {"BQ_ENGINE_TEST", "BQ_PRESET_TEST", "BQ_FEATURE_TEST", "BQ_SNAPSHOT_DIR",
                             "BQ_DROPDOWN_TEST", "BQ_FAKE_NOW", "BQ_BLANK", "HVN_QUIT_AFTER_START"})
        env.remove(name);
    env.insert("BQ_DATA_DIR", dataDir);
    env.insert("XDG_CONFIG_HOME", dataDir + "/config");
    // A run without a mode is the whole app: its one-copy lock and its notifications stay private.
    QDir().mkpath(dataDir + "/run");
    // The XDG rules ask for a runtime folder that only its owner can use. The folder has to exist
    // before its permissions can be set.
    QFile::setPermissions(dataDir + "/run", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    env.insert("XDG_RUNTIME_DIR", dataDir + "/run");
    // The copied address would still lead to the session of the person running the tests, even
    // with a private runtime folder.
    env.remove("DBUS_SESSION_BUS_ADDRESS");
    // Applied last, so a test can set again a switch that was removed above.
    for (auto it = vars.cbegin(); it != vars.cend(); ++it)
        env.insert(it.key(), it.value());
    QProcess app;
    app.setProcessEnvironment(env);
    // The app's error output goes straight to the test's own, where it can be read after a
    // failure, and never mixes with the captured lines.
    app.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // No arguments are passed: the mode is chosen through the environment alone.
    app.start(QStringLiteral(HVN_APP), {});
    Run run;
    // Also false when the app could not be started. After kill() the second wait lets the process
    // end before the QProcess object goes away. The returned run has no lines, which is why the
    // tests compare the exit code before they index into them.
    if (!app.waitForFinished(60000)) {
        app.kill();
        app.waitForFinished();
        return run;
    }
    // The exit code means nothing after a crash, so that case is turned into -1.
    run.exitCode = app.exitStatus() == QProcess::NormalExit ? app.exitCode() : -1;
    run.lines = QString::fromUtf8(app.readAllStandardOutput()).split('\n');
    // Output that ends with a newline splits into one empty string too many: "a\nb\n" gives "a",
    // "b" and "". Empty output gives a single empty string, so the list ends up empty. Only one
    // entry is dropped; blank lines before it are kept.
    if (!run.lines.isEmpty() && run.lines.last().isEmpty()) run.lines.removeLast();
    return run;
}

bool hasLine(const Run &run, const QString &prefix) {
    return std::any_of(run.lines.cbegin(), run.lines.cend(),
                       [&](const QString &l) { return l.startsWith(prefix); });
}

// A file that is missing or can't be opened reads as empty, so callers can't tell it from an empty
// file.
QByteArray readFile(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TstSelfTest : public QObject {
    Q_OBJECT

private slots:
    void engineTest() {
        QTemporaryDir data;
        const Run run = runApp({{"BQ_ENGINE_TEST", "1"}}, data.path());
        QCOMPARE(run.exitCode, 0);
        // Only school days use up a letter. Friday September 4 is Day A, the weekend and Labor Day
        // are passed over, and Tuesday September 8 goes on with Day B.
        const QStringList expected{
            "2026-08-31 Mon off - ",        "2026-09-01 Tue school Day A ",   "2026-09-02 Wed school Day B ",
            "2026-09-03 Thu school Day C ", "2026-09-04 Fri school Day A ",   "2026-09-05 Sat off - ",
            "2026-09-06 Sun off - ",        "2026-09-07 Mon off - Labor Day", "2026-09-08 Tue school Day B ",
            "2026-09-09 Wed school Day C ", "2026-09-10 Thu school Day A ",   "2026-09-11 Fri school Day B ",
            "2026-09-12 Sat off - ",
        };
        // mid() returns fewer entries when the output is short, so a cut-off run fails the
        // comparison instead of reading past the end.
        QCOMPARE(run.lines.mid(0, 13), expected);
        QCOMPARE(run.lines.size(), 16);
        // The length itself is left open; it only has to be a positive number without leading
        // zeros.
        QVERIFY2(QRegularExpression("^setup code: [1-9][0-9]* characters$").match(run.lines[13]).hasMatch(),
                 qPrintable(run.lines[13]));
        // At 10:00 with 40 minutes left, the period ends at 10:40.
        QCOMPARE(run.lines[14], QStringLiteral("Nov 19 10:00 → French (Period 3), 40 min left"));
        QCOMPARE(run.lines[15], QStringLiteral("ENGINE OK"));
    }

    // The variable's value is the path of the file to write. The mode prints one line per day and
    // writes an object that maps dates to rotation letters; the test checks the file against the
    // printed count and against an engine built here from the same preset.
    void presetTest() {
        QTemporaryDir data;
        const QString path = data.filePath("letters.json");
        const Run run = runApp({{"BQ_PRESET_TEST", path}}, data.path());
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.lines.first(), QStringLiteral("2026-11-18 Wed school Day D Regular "));
        QCOMPARE(run.lines.at(1), QStringLiteral("    08:20 – 09:46  First Block"));
        QVERIFY(run.lines.contains(
            "2026-12-23 Wed short Day B Shortened day Shortened day before holiday break"));
        QVERIFY(hasLine(run, "2026-10-21 Wed special -  "));

        const QByteArray bytes = readFile(path);
        // The file is compact JSON on one line, without a newline at the end.
        QVERIFY(!bytes.contains('\n'));
        QJsonParseError error{};
        // If the file was not written, the bytes are empty and the parser reports an error, so the
        // next comparison fails rather than the loop below passing over nothing.
        const QJsonObject letters = QJsonDocument::fromJson(bytes, &error).object();
        QCOMPARE(error.error, QJsonParseError::NoError);
        QCOMPARE(run.lines.last(), QStringLiteral("PRESET DONE: %1 school days").arg(letters.size()));

        const Engine engine(Presets::tarrowbyHigh());
        for (auto it = letters.constBegin(); it != letters.constEnd(); ++it) {
            // Works the letter out again for each written date: a rotation name such as "Day B"
            // gives "B". That the day is a school day is checked first, because the rotation name
            // is optional and is dereferenced right after.
            const DayInfo info = engine.info(Day(it.key()));
            QVERIFY2(info.isSchool(), qPrintable(it.key()));
            QCOMPARE(it.value().toString(), info.rotationName->right(1));
        }
        // Short days count, special days, days off and weekends don't.
        QCOMPARE(letters.value("2026-12-23").toString(), QStringLiteral("B"));
        QCOMPARE(letters.value("2026-11-18").toString(), QStringLiteral("D"));
        // The loop above only sees dates that are in the file, so dates that must be absent need
        // checks of their own: a special day, a Saturday and Thanksgiving.
        QVERIFY(!letters.contains("2026-10-21"));
        QVERIFY(!letters.contains("2026-11-21"));
        QVERIFY(!letters.contains("2026-11-26"));
    }

    void presetTestCantWrite_data() {
        QTest::addColumn<QString>("path");
        // The parent folder doesn't exist, so the file can't be opened for writing.
        QTest::newRow("missing folder") << "/nonexistent-hvn/letters.json";
        QTest::newRow("empty value") << "";
    }
    void presetTestCantWrite() {
        QFETCH(QString, path);
        QTemporaryDir data;
        const Run run = runApp({{"BQ_PRESET_TEST", path}}, data.path());
        // Not being able to write the letters is no failure of the mode: it still exits with 0,
        // prints its summary last and reports no failed check.
        QCOMPARE(run.exitCode, 0);
        QVERIFY(run.lines.last().startsWith("PRESET DONE: "));
        QVERIFY(!hasLine(run, "✗"));
        // An empty path names no file, so there is nothing to look for in that row.
        if (!path.isEmpty()) QVERIFY(!QFile::exists(path));
    }

    void featureTest() {
        QTemporaryDir data;
        // The value is empty on purpose: being set is enough to choose this mode.
        const Run run = runApp({{"BQ_FEATURE_TEST", ""}}, data.path());
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.lines.last(), QStringLiteral("FEATURES OK"));
        // On failure the whole output is shown, so the failed checks can be read without running
        // the app by hand.
        QVERIFY2(!hasLine(run, "✗ "), qPrintable(run.lines.join('\n')));
        QVERIFY(run.lines.contains("✓ Mon Nov 16 is Day B"));
        // contains() compares whole lines, so the curly apostrophe has to match too. hasLine() is
        // used where only the start of a line is fixed.
        QVERIFY(run.lines.contains("✓ Letter days continue after a snow day (Dec 9 takes Dec 8’s letter)"));
        QVERIFY(run.lines.contains("✓ No night over 90 minutes"));
        QVERIFY(run.lines.contains("note → Worksheet | Biology Honors | 2026-11-20 | assignment"));
        QVERIFY(hasLine(run, "Day A second block: [Study Hall "));
    }

    // Environment variables have no order, so the winner follows from the app's own order. The
    // rows show the engine test before the snapshots, the preset test and the feature test, and
    // the preset test before the feature test.
    void firstVariableWins_data() {
        QTest::addColumn<QStringList>("variables");
        QTest::addColumn<QString>("summary");
        QTest::newRow("engine and feature")
            << QStringList{"BQ_ENGINE_TEST", "BQ_FEATURE_TEST"} << "ENGINE OK";
        QTest::newRow("engine and snapshots")
            << QStringList{"BQ_SNAPSHOT_DIR", "BQ_ENGINE_TEST"} << "ENGINE OK";
        QTest::newRow("preset and feature")
            << QStringList{"BQ_FEATURE_TEST", "BQ_PRESET_TEST"} << "PRESET DONE";
        QTest::newRow("all three") << QStringList{"BQ_FEATURE_TEST", "BQ_PRESET_TEST", "BQ_ENGINE_TEST"}
                                   << "ENGINE OK";
        // With no mode variable the app starts normally and must print none of the summaries.
        QTest::newRow("none") << QStringList{} << "";
    }
    void firstVariableWins() {
        QFETCH(QStringList, variables);
        QFETCH(QString, summary);
        QTemporaryDir data;
        // Lets the run without a mode end by itself; otherwise it would last until runApp() gives
        // up after a minute.
        QMap<QString, QString> vars{{"HVN_QUIT_AFTER_START", "1"}};
        // The preset and snapshot variables take a path, here inside the temporary folder; the
        // other two are just switched on.
        for (const QString &v : variables)
            vars.insert(v, v == "BQ_PRESET_TEST" || v == "BQ_SNAPSHOT_DIR" ? data.filePath("out")
                                                                           : QString("1"));
        const Run run = runApp(vars, data.path());
        QCOMPARE(run.exitCode, 0);
        QStringList summaries;
        // The preset summary carries a count after its fixed words, so it is matched by its start,
        // the other two as whole lines.
        for (const QString &line : run.lines)
            if (line == "ENGINE OK" || line.startsWith("PRESET DONE") || line == "FEATURES OK")
                summaries << line;
        // Exactly one summary is required, so the test also fails when the right mode runs and a
        // second one follows it.
        if (summary.isEmpty())
            QVERIFY2(summaries.isEmpty(), qPrintable(summaries.join('|')));
        else
            QVERIFY2(summaries.size() == 1 && summaries.first().startsWith(summary),
                     qPrintable(summaries.join('|')));
    }

    // The modes run on stores that never save: an unreadable file is not set aside, no file is made.
    // Without a mode the store does both, which shows the check can see them.
    void userDataUntouched_data() {
        QTest::addColumn<QString>("variable");
        QTest::addColumn<bool>("written");
        QTest::newRow("engine test") << "BQ_ENGINE_TEST" << false;
        QTest::newRow("preset test") << "BQ_PRESET_TEST" << false;
        QTest::newRow("feature test") << "BQ_FEATURE_TEST" << false;
        // Here the variable is the quit switch itself, which the calls below set anyway to the
        // same value, so the app runs with no mode at all.
        QTest::newRow("no mode") << "HVN_QUIT_AFTER_START" << true;
    }
    void userDataUntouched() {
        QFETCH(QString, variable);
        QFETCH(bool, written);
        // The preset test's output goes outside the data folder, so that it doesn't add to the
        // file count taken below.
        const QString value =
            variable == "BQ_PRESET_TEST" ? QDir::temp().filePath("hvn-selftest-letters.json") : "1";

        QTemporaryDir empty;
        runApp({{variable, value}, {"HVN_QUIT_AFTER_START", "1"}}, empty.path());
        // Starting from an empty folder, data.json can only be there if the app made it.
        QCOMPARE(QFile::exists(empty.filePath("data.json")), written);

        QTemporaryDir unreadable;
        const QByteArray garbage = "{ not json";
        QFile f(unreadable.filePath("data.json"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(garbage);
        f.close();
        runApp({{variable, value}, {"HVN_QUIT_AFTER_START", "1"}}, unreadable.path());
        // A changed or missing file both differ from the garbage, so this catches overwriting as
        // well as setting aside.
        QCOMPARE(readFile(unreadable.filePath("data.json")) != garbage, written);
        // Only plain files are counted, which leaves out the run folder that runApp() makes. A
        // mode leaves the one unreadable file; a normal start leaves the file it set aside and a
        // new data.json.
        QCOMPARE(QDir(unreadable.path()).entryList(QDir::Files).size(), written ? 2 : 1);
        QFile::remove(value);
    }

    // Each rotation day starts one name further on and wraps round after "Music".
    void sampleSchool() {
        const SchoolSetup s = CalendarTests::sample();
        QCOMPARE(s.schoolName, QStringLiteral("Sample High School"));
        QCOMPARE(s.rotation, (QStringList{"Day A", "Day B", "Day C"}));
        QCOMPARE(s.firstDay, Day("2026-09-01"));
        QCOMPARE(s.lastDay, Day("2027-06-15"));
        QCOMPARE(s.daysOff.size(), 4);
        QCOMPARE(s.shortDays, (QMap<Day, QString>{{Day("2026-11-24"), "Early dismissal"}}));
        const QStringList periods = s.classPeriodNames();
        QCOMPARE(periods.size(), 6);
        QStringList dayB;
        // Rotation days are counted from 0 in class keys, so 1 stands for Day B.
        for (const QString &period : periods)
            dayB << s.classes.value(SchoolSetup::classKey(1, period));
        // Day B starts at the second of six names, so after "Music" it comes round to the first
        // one, "Chemistry", in the last period.
        QCOMPARE(dayB,
                 (QStringList{"Literature", "Algebra II", "World History", "French", "Music", "Chemistry"}));
        // Three rotation days times six class periods.
        QCOMPARE(s.classes.size(), 18);
        // The starter's school year and times, made for a fixed day rather than today.
        QCOMPARE(s.schedules.size(), 2);
        QCOMPARE(s.regular().periods.at(2).name, QStringLiteral("Period 3"));
        // Times are minutes after midnight: 9 × 60 + 50 = 590, so Period 3 starts at 9:50.
        QCOMPARE(s.regular().periods.at(2).start, 590);
    }

    // check() hands its condition back, so a caller can act on it, and one failure sticks: the
    // passing third check doesn't make the report ok again.
    void reportLines() {
        QStringList lines;
        CalendarTests::setOutput([&](const QString &l) { lines << l; });
        CalendarTests::Report report;
        QVERIFY(report.check("first", true));
        QVERIFY(report.ok());
        QVERIFY(!report.check("second", false));
        report.check("third", true);
        report.fail("fourth: expected A, got nil");
        // The output function is shared and outlives this test, while the lambda holds a reference
        // to the local list, so it has to be taken out before the list goes away.
        CalendarTests::setOutput({});
        QVERIFY(!report.ok());
        QCOMPARE(lines, (QStringList{"✓ first", "✗ second", "✓ third", "✗ fourth: expected A, got nil"}));
    }
};

QTEST_GUILESS_MAIN(TstSelfTest)
#include "tst_selftest.moc"
