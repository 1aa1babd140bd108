// The facade as the hub uses it, in this process (clock pinned at 2026-11-19 08:10, during the sample
// school's Algebra II), and the tool started in child processes pinned at other moments of that day:
// the titles the hub's hook receives and whether the class bar is on screen.
#include "CalendarKit/App/BellquillTool.h"
#include "CalendarKit/MenuBar/CalendarMenuBar.h"
#include "CalendarKit/Screens/OverlayBar.h"
#include "CalendarKit/Store/CalendarStore.h"
#include "LiveFixture.h"
#include "StoreFixture.h"

#include <QApplication>
#include <QMenu>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cstdio>

using namespace CalendarKit;
using namespace LiveFixture;

namespace {

// In a child: starts the tool, prints each title the hook receives with the millisecond of the
// second it came at, and whether the class bar is up.
int probe() {
    // The hook is assigned before start() because the first title is delivered inside start(), and
    // a later assignment would miss it.
    BellquillTool::titleChanged = [](const QString &title) {
        // The milliseconds come from the real system clock, not from the pinned one, and are
        // padded to three digits so that runProbe() can cut the line at fixed positions.
        std::printf("TITLE %03lld %s\n", QDateTime::currentMSecsSinceEpoch() % 1000, qPrintable(title));
    };
    BellquillTool::start();
    const OverlayBar *bar = BellquillTool::overlay();
    // Printed before the event loop runs, so the bar counts as shown only if start() itself has
    // put it on screen.
    std::printf("BAR %s\n", bar && bar->panel() && bar->panel()->isVisible() ? "shown" : "hidden");
    QTimer::singleShot(qEnvironmentVariableIntValue("HVN_LIVE_PROBE_MS"), qApp, &QApplication::quit);
    return QApplication::exec();
}

// What one child printed. titles and millis run in parallel, one entry per delivered title, and
// bar stays empty if no BAR line was read.
struct ProbeRun {
    QStringList titles;
    QList<int> millis;
    QString bar;
};

// Runs this same executable again with HVN_LIVE_PROBE set, which makes main() branch to probe().
// The data goes to disk first, since the child gets at it only through the folder named in its
// environment. The pinned moment has to be in the environment too, before the child starts.
ProbeRun runProbe(const QString &fakeNow, const AppData &data, int ms) {
    QTemporaryDir folder;
    writeData(folder.path(), data);
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HVN_LIVE_PROBE", "1");
    env.insert("HVN_LIVE_PROBE_MS", QString::number(ms));
    env.insert("BQ_FAKE_NOW", fakeNow);
    // Replaces the value inherited from main(), so the child reads this run's data and not the
    // parent's.
    env.insert("BQ_DATA_DIR", folder.path());
    env.insert("XDG_CONFIG_HOME", folder.filePath("config"));
    child.setProcessEnvironment(env);
    // Only standard output is captured for parsing; the child's warnings go straight to the test's
    // own error output.
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {});
    ProbeRun run;
    // Allows ten seconds on top of the child's own running time. On a timeout the empty result
    // makes the caller's comparison fail. The child object is declared after the folder, so it is
    // destroyed, and the process killed, before the folder is removed.
    if (!child.waitForFinished(ms + 10000)) return run;
    for (const QString &line : QString::fromUtf8(child.readAllStandardOutput()).split('\n')) {
        if (line.startsWith("TITLE ")) {
            // For "TITLE 023  Algebra II · 40m", mid(6, 3) gives 23 and mid(10) gives " Algebra II
            // · 40m", with the title's leading space kept.
            run.millis << line.mid(6, 3).toInt();
            run.titles << line.mid(10);
        } else if (line.startsWith("BAR ")) {
            run.bar = line.mid(4);
        }
    }
    return run;
}

} // namespace

// The slots run in the order they are declared and share one facade, which is never stopped once
// startsOnce() has started it. Moving a slot across that point changes what it sees.
class TstLive : public QObject {
    Q_OBJECT
    StoreFixture::ReminderRecorder m_reminders;

private slots:
    // Installed before anything else runs, so the scheduling done by start() is counted by the
    // recorder.
    void initTestCase() { Reminders::setBackend(&m_reminders); }

    // ---- before start()

    void notStartedYet() {
        QVERIFY(!BellquillTool::isRunning());
        QVERIFY(!BellquillTool::isShown());
        QVERIFY(BellquillTool::isSetUp());
        QVERIFY(!BellquillTool::overlay());
        // The caller owns the menu it gets, hence the unique_ptr here and in the later tests.
        std::unique_ptr<QMenu> menu(BellquillTool::menu());
        QVERIFY(menu);
        QVERIFY(menu->actions().isEmpty());
        // Only the flag moves before start().
        BellquillTool::setMenuBarVisible(false);
        QVERIFY(!BellquillTool::menuBarShown());
        // Switching the bar back on must not start the tool, and startsOnce() relies on the flag
        // being on again.
        BellquillTool::setMenuBarVisible(true);
        QVERIFY(!BellquillTool::isRunning());
    }

    void ownsNotification_data() {
        QTest::addColumn<QString>("id");
        QTest::addColumn<bool>("owned");
        QTest::newRow("homework reminder") << QString("bq-hw-5C3A1F2E-0B7D-4E8A-9F61-2D4C8B7A1E03") << true;
        QTest::newRow("prefix alone") << QString("bq-hw-") << true;
        QTest::newRow("anything after the prefix") << QString("bq-hw-x") << true;
        QTest::newRow("prefix further on") << QString("todo-bq-hw-1") << false;
        QTest::newRow("to-do id") << QString("5C3A1F2E-0B7D-4E8A-9F61-2D4C8B7A1E03") << false;
        QTest::newRow("other case") << QString("BQ-HW-1") << false;
        QTest::newRow("empty") << QString() << false;
    }
    void ownsNotification() {
        QFETCH(QString, id);
        QFETCH(bool, owned);
        QCOMPARE(BellquillTool::ownsNotification(id), owned);
    }

    void tabsFromOutside() {
        int opened = 0;
        BellquillTool::openHub = [&] { ++opened; };
        BellquillTool::show(true);
        QVERIFY(BellquillTool::store().tab() == CalTab::homework);
        BellquillTool::show(false);
        QVERIFY(BellquillTool::store().tab() == CalTab::today);
        // show() only switches the tab; opening the hub is left to openedNotification(), which
        // does both.
        QCOMPARE(opened, 0);
        BellquillTool::openedNotification();
        QVERIFY(BellquillTool::store().tab() == CalTab::homework);
        QCOMPARE(opened, 1);
        // The previous function refers to the local counter, so it must be replaced before this
        // slot returns.
        BellquillTool::openHub = [] {};
    }

    // ---- start()

    void startsOnce() {
        QStringList titles;
        BellquillTool::titleChanged = [&](const QString &t) { titles << t; };
        BellquillTool::start();
        // The first title arrives during start().
        QCOMPARE(titles, QStringList{" Algebra II · 40m"});
        QVERIFY(BellquillTool::isRunning());
        QVERIFY(BellquillTool::isShown());
        QVERIFY(BellquillTool::overlay());
        QVERIFY(BellquillTool::overlay()->panel());
        // The count is taken again after the second start(), which must neither schedule again,
        // send another title, nor replace the bar or the controller.
        QCOMPARE(m_reminders.schedules, 1);

        OverlayBar *bar = BellquillTool::overlay();
        CalendarMenuBar *controller = BellquillTool::menuBarController();
        BellquillTool::start();
        QCOMPARE(BellquillTool::overlay(), bar);
        QCOMPARE(BellquillTool::menuBarController(), controller);
        QCOMPARE(m_reminders.schedules, 1);
        QCOMPARE(titles.size(), 1);

        std::unique_ptr<QMenu> menu(BellquillTool::menu());
        QCOMPARE(menu->actions().size(), 5);
    }

    void hookSetLaterStillReceives() {
        QStringList titles;
        BellquillTool::titleChanged = [&](const QString &t) { titles << t; };
        // The new title has to reach the function assigned just now, not the one that was in place
        // during start().
        BellquillTool::store().edit([](AppData &d) { d.settings.menuBar = MenuBarStyle::timeOnly; });
        QTRY_COMPARE(titles, QStringList{" 40m"});
        // Restores the style that switchedOffAndOn() expects in its title. Waiting for the second
        // title keeps it from arriving in that test's list.
        BellquillTool::store().edit([](AppData &d) { d.settings.menuBar = MenuBarStyle::classAndTime; });
        QTRY_COMPARE(titles.size(), 2);
    }

    void switchedOffAndOn() {
        QStringList titles;
        BellquillTool::titleChanged = [&](const QString &t) { titles << t; };
        const CalendarMenuBar *controller = BellquillTool::menuBarController();
        BellquillTool::setMenuBarVisible(false);
        // Compared without waiting: switching off delivers one empty title at once, which clears
        // the text at the hub. The controller and the overlay object survive; only the timer stops
        // and the panel goes.
        QCOMPARE(titles, QStringList{QString()});
        QVERIFY(!BellquillTool::isShown());
        QVERIFY(!controller->timer().isActive());
        QVERIFY(!BellquillTool::overlay()->panel());

        BellquillTool::setMenuBarVisible(true);
        QCOMPARE(titles, (QStringList{QString(), " Algebra II · 40m"}));
        QVERIFY(BellquillTool::isShown());
        QVERIFY(controller->timer().isActive());
        QVERIFY(BellquillTool::overlay()->panel());
    }

    void openingFromTheMenu() {
        int opened = 0;
        BellquillTool::openHub = [&] { ++opened; };
        std::unique_ptr<QMenu> menu(BellquillTool::menu());
        // The entry is picked by position, the fourth of five, so reordering the menu breaks this
        // test.
        menu->actions().at(3)->trigger();
        QVERIFY(BellquillTool::store().tab() == CalTab::setup);
        QCOMPARE(opened, 1);
        BellquillTool::openHub = [] {};
    }

    // ---- other moments of the day, each in a process of its own

    void pinnedMoments_data() {
        QTest::addColumn<QString>("fakeNow");
        QTest::addColumn<MenuBarStyle>("style");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("bar");
        const auto named = MenuBarStyle::classAndTime;
        // The rows sit on the edges of the day. Algebra II begins at 08:00, so the title first
        // counts down at 07:00, a full hour ahead, while the bar is still hidden then and up by
        // 07:30.
        QTest::newRow("06:59") << QString("2026-11-19 06:59") << named << QString("") << QString("hidden");
        QTest::newRow("07:00") << QString("2026-11-19 07:00") << named << QString(" Algebra II in 1h 0m")
                               << QString("hidden");
        QTest::newRow("07:30") << QString("2026-11-19 07:30") << named << QString(" Algebra II in 30m")
                               << QString("shown");
        // Algebra II ends at 08:50 (08:10 plus 40m), and at that very minute the title already
        // names the next class, five minutes away.
        QTest::newRow("08:50") << QString("2026-11-19 08:50") << named << QString(" World History in 5m")
                               << QString("shown");
        QTest::newRow("10:45") << QString("2026-11-19 10:45") << named << QString(" Lunch · 30m")
                               << QString("shown");
        QTest::newRow("12:40 time only")
            << QString("2026-11-19 12:40") << MenuBarStyle::timeOnly << QString(" 25m") << QString("shown");
        // The icon-only style empties the title but leaves the class bar on screen.
        QTest::newRow("13:30 icon only")
            << QString("2026-11-19 13:30") << MenuBarStyle::iconOnly << QString("") << QString("shown");
        QTest::newRow("14:00") << QString("2026-11-19 14:00") << named << QString("") << QString("hidden");
        QTest::newRow("Saturday") << QString("2026-11-21 10:00") << named << QString("") << QString("hidden");
        // On this date the class ends at 08:30 instead of 08:50, so the same 08:10 leaves 20m.
        QTest::newRow("short day") << QString("2026-11-24 08:10") << named << QString(" Algebra II · 20m")
                                   << QString("shown");
    }
    void pinnedMoments() {
        QFETCH(QString, fakeNow);
        QFETCH(MenuBarStyle, style);
        QFETCH(QString, title);
        QFETCH(QString, bar);
        const ProbeRun run = runProbe(fakeNow, sampleData(style), 300);
        // Exactly one title is expected in the 300 ms, even when it is empty: the hook is still
        // called once.
        QCOMPARE(run.titles, QStringList{title});
        QCOMPARE(run.bar, bar);
    }

    // With seconds shown the title changes right after each whole second.
    void ticksEverySecond() {
        // 3300 ms crosses at least three whole seconds wherever in a second the child starts, so
        // the title from start() and the ticks after it cover the three that are compared.
        const ProbeRun run = runProbe("2026-11-19 08:10", sampleData(MenuBarStyle::classAndTime, true), 3300);
        QVERIFY2(run.titles.size() >= 3, qPrintable(run.titles.join('|')));
        QCOMPARE(run.titles.mid(0, 3),
                 (QStringList{" Algebra II · 40:00", " Algebra II · 39:59", " Algebra II · 39:58"}));
        // Starts at 1 because the first title comes from start(), at an arbitrary point in the
        // second. Later ones must fall 20 to 499 ms after it turns; a tick at .990 would be early
        // and fail.
        for (qsizetype i = 1; i < run.millis.size(); ++i)
            QVERIFY2(run.millis[i] >= 20 && run.millis[i] < 500,
                     qPrintable(QStringLiteral("title %1 came at .%2 s").arg(i).arg(run.millis[i])));
    }
};

int main(int argc, char *argv[]) {
    // In a child, standard output is a pipe and would be fully buffered; this sends each line out
    // as it is printed. It has to come before any output.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    // Checked before the folders are set below, so a child keeps the ones runProbe() gave it.
    if (qEnvironmentVariableIsSet("HVN_LIVE_PROBE")) {
        QApplication app(argc, argv);
        return probe();
    }
    // The facade's store reads its data from here at first use.
    QTemporaryDir folder;
    // Set before the application and the store exist. The folder is declared first and so outlives
    // both the application and the test object.
    qputenv("BQ_DATA_DIR", folder.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", folder.filePath("config").toLocal8Bit());
    writeData(folder.path(), sampleData());
    QApplication app(argc, argv);
    TstLive test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_live.moc"
