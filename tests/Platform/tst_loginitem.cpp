// The autostart entry in a temporary XDG_CONFIG_HOME: the real ~/.config/autostart is never touched.
#include "Platform/LoginItem.h"
#include "Platform/Sandbox.h"
#include "ScreenKit/Core/LoginItem.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>

using namespace Platform;

// Switches the login entry on and off and checks three things against each other: the returned
// problem (nullopt means success), what isOn reports, and the file on disk. XDG_CONFIG_HOME points
// into a temporary folder that is emptied before every row, so each starts with no entry and the
// sandbox off. Most tests use Platform::LoginItem; some repeat the step through
// ScreenKit::LoginItem, which works on the same entry but reports failures with one fixed text.
// The last tests cover the sandbox, where the switch works without changing the file.
class TstLoginItem : public QObject {
    Q_OBJECT
    QTemporaryDir config;

    // Spelled out here rather than taken from LoginItem, so that the comparison in initTestCase
    // checks the real location.
    QString entryPath() const {
        return config.path() + QStringLiteral("/autostart/com.halvenor.Halvenor.desktop");
    }
    // A missing file reads as empty, so a comparison with the expected text fails plainly.
    QByteArray entry() const {
        QFile f(entryPath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    void writeEntry(const QByteArray &text) {
        // The folder has to be made first, because init leaves the configuration folder empty.
        QDir().mkpath(config.path() + QStringLiteral("/autostart"));
        QFile f(entryPath());
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The file is flushed and closed when f goes out of scope, so the text is on disk before
        // the caller asks isOn.
        f.write(text);
    }

private slots:
    void initTestCase() {
        // init deletes this folder with everything in it, so it must really exist before a test
        // runs: the path of a failed QTemporaryDir is empty, and QDir takes an empty path for the
        // current directory.
        QVERIFY(config.isValid());
        qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
        QCOMPARE(LoginItem::desktopFilePath(), entryPath());
    }
    void init() {
        Sandbox::setOn(false);
        QDir(config.path()).removeRecursively();
        // removeRecursively takes the folder itself away too, so it is made again.
        QDir().mkpath(config.path());
    }

    void onAndOff() {
        QVERIFY(!LoginItem::isOn());
        // A fixed program path makes the whole file predictable. Without one, as further down, the
        // entry names the running program.
        QCOMPARE(LoginItem::set(true, QStringLiteral("/opt/Halvenor/halvenor")), std::nullopt);
        QVERIFY(LoginItem::isOn());
        QCOMPARE(entry(), QByteArray("[Desktop Entry]\n"
                                     "Type=Application\n"
                                     "Name=Halvenor\n"
                                     "Comment=Bell schedules, mail and screen help for students\n"
                                     "Exec=\"/opt/Halvenor/halvenor\"\n"
                                     "Icon=com.halvenor.Halvenor\n"
                                     "Terminal=false\n"
                                     "X-GNOME-Autostart-enabled=true\n"));
        // On again rewrites the one entry; off removes it; off again is no error.
        QCOMPARE(LoginItem::set(true), std::nullopt);
        QVERIFY(entry().contains(QCoreApplication::applicationFilePath().toUtf8()));
        QCOMPARE(LoginItem::set(false), std::nullopt);
        QVERIFY(!QFile::exists(entryPath()));
        QVERIFY(!LoginItem::isOn());
        QCOMPARE(LoginItem::set(false), std::nullopt);
    }

    void execQuoting_data() {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("exec");
        // Written without raw strings: moc's tokenizer loses its way in raw literals with odd quotes.
        QTest::newRow("plain") << "/usr/bin/halvenor"
                               << "\"/usr/bin/halvenor\"";
        QTest::newRow("blanks") << "/home/ana/My Apps/halvenor"
                                << "\"/home/ana/My Apps/halvenor\"";
        // A percent sign starts a field code in an Exec line, so a literal one is doubled.
        QTest::newRow("percent") << "/home/ana/100%/halvenor"
                                 << "\"/home/ana/100%%/halvenor\"";
        // Two layers of escaping: quoting turns $ into \$, and the rules for string values then
        // double the backslash, giving \\$ in the file. The C++ literal doubles each of those once
        // more.
        QTest::newRow("dollar and backquote") << "/tmp/$HOME`x`/h"
                                              << "\"/tmp/\\\\$HOME\\\\`x\\\\`/h\"";
        QTest::newRow("double quote") << "/tmp/a\"b/h"
                                      << "\"/tmp/a\\\\\"b/h\"";
        // One backslash becomes two by quoting and four by the string rules, so the file holds
        // four and the literal shows eight.
        QTest::newRow("backslash") << "/tmp/a\\b/h"
                                   << "\"/tmp/a\\\\\\\\b/h\"";
    }
    void execQuoting() {
        QFETCH(QString, program);
        QFETCH(QString, exec);
        QCOMPARE(LoginItem::execLine(program), exec);
    }

    void switchedOffByTheSession_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("on");
        const QByteArray head = "[Desktop Entry]\nType=Application\nExec=halvenor\n";
        QTest::newRow("plain entry") << head << true;
        QTest::newRow("Hidden=true") << head + "Hidden=true\n" << false;
        QTest::newRow("Hidden=false") << head + "Hidden=false\n" << true;
        QTest::newRow("GNOME switch off") << head + "X-GNOME-Autostart-enabled=false\n" << false;
        // Only keys in the [Desktop Entry] group count, so a reader that looked for Hidden=true
        // anywhere in the file would fail this row.
        QTest::newRow("key of another group") << head + "[Desktop Action x]\nHidden=true\n" << true;
        QTest::newRow("not a desktop entry") << QByteArray("garbage\n") << false;
    }
    void switchedOffByTheSession() {
        QFETCH(QByteArray, text);
        QFETCH(bool, on);
        writeEntry(text);
        QCOMPARE(LoginItem::isOn(), on);
        // From each off state, switching on must really work: a Hidden=true left over in the old
        // file would keep isOn false.
        if (!on) {
            QCOMPARE(LoginItem::set(true), std::nullopt);
            QVERIFY(LoginItem::isOn());
        }
    }

    void failuresAreReported() {
        // The autostart folder can't be made: a file sits where it should be.
        QFile blocker(config.path() + QStringLiteral("/autostart"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        const std::optional<QString> problem = LoginItem::set(true);
        QVERIFY(problem.has_value());
        // The message has to name the folder that couldn't be made.
        QVERIFY(problem->contains(QStringLiteral("autostart")));
        QVERIFY(!LoginItem::isOn());
        QCOMPARE(ScreenKit::LoginItem::set(true), ScreenKit::LoginItem::problemText);
        QVERIFY(!ScreenKit::LoginItem::isOn());
        // The file has to go before the next step, which needs a real folder in its place.
        QVERIFY(blocker.remove());

        // The entry can't be removed: a folder with something in it has its name.
        QVERIFY(QDir().mkpath(entryPath() + QStringLiteral("/inside")));
        QVERIFY(LoginItem::set(false).has_value());
        QCOMPARE(ScreenKit::LoginItem::set(false), ScreenKit::LoginItem::problemText);

        // A path that would break the entry's lines.
        QDir(entryPath()).removeRecursively();
        // Written as it is, the line break would end the Exec line and turn the rest into a key
        // that switches the entry off. The call must refuse and, as the next check shows, write no
        // file.
        QVERIFY(LoginItem::set(true, QStringLiteral("/tmp/a\nHidden=true")).has_value());
        QVERIFY(!QFile::exists(entryPath()));
    }

    void screenToolSwitch() {
        QCOMPARE(ScreenKit::LoginItem::set(true), std::nullopt);
        QVERIFY(ScreenKit::LoginItem::isOn());
        QVERIFY(LoginItem::isOn());
        QCOMPARE(ScreenKit::LoginItem::set(false), std::nullopt);
        QVERIFY(!ScreenKit::LoginItem::isOn());
    }

    void sandboxLeavesTheEntryAlone() {
        // A real entry exists before the sandbox goes on, so a sandboxed call that reached the
        // file would be noticed.
        QCOMPARE(LoginItem::set(true), std::nullopt);
        Sandbox::setOn(true);
        // The sandbox keeps a state of its own that starts as off, whatever the real entry says.
        QVERIFY(!LoginItem::isOn());
        QCOMPARE(LoginItem::set(true), std::nullopt);
        QVERIFY(LoginItem::isOn());
        QCOMPARE(LoginItem::set(false), std::nullopt);
        QVERIFY(!LoginItem::isOn());
        QVERIFY(QFile::exists(entryPath()));
        Sandbox::setOn(false);
        // Outside the sandbox the real entry counts again, although the last sandboxed call
        // switched the pretend one off.
        QVERIFY(LoginItem::isOn());
    }

    void testModesTurnTheSandboxOn_data() {
        QTest::addColumn<QByteArray>("variable");
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<bool>("sandboxed");
        QTest::newRow("hub snapshot") << QByteArray("HVN_HUB_SNAPSHOT_DIR") << QByteArray("/tmp/s") << true;
        // An empty value still turns the sandbox on: what counts is that the variable is set.
        QTest::newRow("school self-test, empty value")
            << QByteArray("BQ_FEATURE_TEST") << QByteArray() << true;
        QTest::newRow("school snapshot") << QByteArray("BQ_SNAPSHOT_DIR") << QByteArray("/tmp/s") << true;
        QTest::newRow("mail self-test") << QByteArray("IW_SELFTEST") << QByteArray("1") << true;
        QTest::newRow("mail snapshot") << QByteArray("IW_SNAPSHOT_DIR") << QByteArray("/tmp/s") << true;
        QTest::newRow("screen image test") << QByteArray("GT_TEST_IMAGE") << QByteArray("/tmp/a.png") << true;
        QTest::newRow("screen snapshot") << QByteArray("GT_SNAPSHOT_DIR") << QByteArray("/tmp/s") << true;
        QTest::newRow("update self-test") << QByteArray("HVN_UPDATE_TEST") << QByteArray("1") << true;
        // These last two variables may be set without a test mode, and alone they must leave the
        // sandbox off.
        QTest::newRow("data folder only") << QByteArray("BQ_DATA_DIR") << QByteArray("/tmp/d") << false;
        QTest::newRow("pinned clock only") << QByteArray("BQ_FAKE_NOW") << QByteArray("2026-09-01") << false;
    }
    void testModesTurnTheSandboxOn() {
        QFETCH(QByteArray, variable);
        QFETCH(QByteArray, value);
        QFETCH(bool, sandboxed);
        qputenv(variable.constData(), value);
        QCOMPARE(Sandbox::enableForTestModes(), sandboxed);
        // init switched the sandbox off, so it can be on here only through the call above.
        QCOMPARE(Sandbox::isOn(), sandboxed);
        // The environment belongs to the whole process. A test variable left set would turn the
        // sandbox on in a later row that expects it off.
        qunsetenv(variable.constData());
    }
};

int main(int argc, char **argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QCoreApplication app(argc, argv);
    // The temporary folder is a member of this object and is deleted with it when main returns.
    TstLoginItem t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_loginitem.moc"
