// The countdown title, its timer and the tool's menu. The clock is pinned at 2026-11-19 08:10,
// during the sample school's first class (Algebra II until 8:50).
#include "CalendarKit/App/BellquillTool.h"
#include "CalendarKit/MenuBar/CalendarMenuBar.h"
#include "CalendarKit/Store/CalendarStore.h"
#include "LiveFixture.h"
#include "Platform/Wake.h"
#include "servers/Deadline.h"

#include <QApplication>
#include <QKeySequence>
#include <QMenu>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using namespace CalendarKit;
using namespace LiveFixture;

namespace {

// Holds a store, the controller under test and each title it sent, in order. The bar is declared
// after the store it refers to, so it is destroyed first. It sits in a unique_ptr so that a test
// can also end it early.
struct Fixture {
    CalendarStore store{CalendarStore::Persistence::scratch};
    std::unique_ptr<CalendarMenuBar> bar;
    QStringList titles;

    explicit Fixture(const AppData &data = sampleData()) {
        // The data goes in before the bar is built, and onTitle is connected before any start() or
        // refresh(), so the very first title is recorded too.
        store.setData(data);
        bar = std::make_unique<CalendarMenuBar>(store);
        bar->onTitle = [this](const QString &t) { titles << t; };
    }
    // Changes go through store.edit(), so the bar hears of them as it would of any other edit to
    // the store.
    void settings(const std::function<void(Settings &)> &change) {
        store.edit([&](AppData &d) { change(d.settings); });
    }
    // Where the pending refresh lands, in system time.
    qint64 fireMs() const { return QDateTime::currentMSecsSinceEpoch() + bar->timer().remainingTime(); }
};

// Only the class name matters to the titles built from this block; the id and period name are
// there to fill it.
Block block(const QString &className) {
    return Block{.id = QStringLiteral("b"),
                 .period = Period{.name = QStringLiteral("Period 1")},
                 .className = className};
}

// Compares the raw text, so an ampersand in an entry counts as a character. Returns the first
// match, or null if no entry has that text.
QAction *action(QMenu *menu, const QString &text) {
    for (QAction *a : menu->actions())
        if (a->text() == text) return a;
    return nullptr;
}

} // namespace

class TstMenuBar : public QObject {
    Q_OBJECT
    QTemporaryDir m_data;

private slots:
    // Runs once before the first test. If the date check fails, Qt Test runs none of the tests,
    // which spares a long list of wrong titles, as these are worked out for this day.
    void initTestCase() {
        qputenv("BQ_DATA_DIR", m_data.path().toLocal8Bit());
        qputenv("BQ_BLANK", "1");
        QCOMPARE(Day::today(), Day("2026-11-19"));
    }
    // Runs before every test and every data row. openHub is static, and menuEntries() puts in a
    // lambda that refers to its own locals, so it has to be replaced before the next test can call
    // it.
    void init() {
        BellquillTool::openHub = [] {};
    }

    void titleRules_data() {
        QTest::addColumn<QDateTime>("when");
        QTest::addColumn<MenuBarStyle>("style");
        QTest::addColumn<bool>("seconds");
        QTest::addColumn<QString>("expected");
        const auto named = MenuBarStyle::classAndTime;
        const auto timeOnly = MenuBarStyle::timeOnly;
        // The title starts exactly 3600 s before the first class at 8:00. At 6:59:59 there are
        // 3601 s left and it is still empty; a second later it reads 1h 0m.
        QTest::newRow("3601 s before school") << at("2026-11-19", 6, 59, 59) << named << false << QString("");
        QTest::newRow("an hour before school")
            << at("2026-11-19", 7, 0) << named << false << QString(" Algebra II in 1h 0m");
        QTest::newRow("an hour before, seconds")
            << at("2026-11-19", 7, 0) << named << true << QString(" Algebra II in 1:00:00");
        QTest::newRow("an hour before, time only")
            << at("2026-11-19", 7, 0) << timeOnly << false << QString(" 1h 0m");
        QTest::newRow("in a class") << at("2026-11-19", 8, 10) << named << false
                                    << QString(" Algebra II · 40m");
        QTest::newRow("in a class, seconds")
            << at("2026-11-19", 8, 10) << named << true << QString(" Algebra II · 40:00");
        QTest::newRow("in a class, time only")
            << at("2026-11-19", 8, 10) << timeOnly << false << QString(" 40m");
        // Half a second is left. Time is rounded up, so a running class never shows 0m.
        QTest::newRow("last second rounds up")
            << at("2026-11-19", 8, 49, 59, 500) << named << false << QString(" Algebra II · 1m");
        // A class ends at its end time, not after it: at 8:50 sharp Algebra II is over and the
        // title already counts down to the next class at 8:55.
        QTest::newRow("between classes")
            << at("2026-11-19", 8, 50) << named << false << QString(" World History in 5m");
        QTest::newRow("between, time only") << at("2026-11-19", 8, 50) << timeOnly << false << QString(" 5m");
        QTest::newRow("lunch") << at("2026-11-19", 10, 45) << named << false << QString(" Lunch · 30m");
        // The last class ends at 14:00, so one second is left. On the next row, at 14:00 sharp,
        // nothing follows and the title is empty.
        QTest::newRow("last class, last second")
            << at("2026-11-19", 13, 59, 59) << named << true << QString(" Literature · 0:01");
        QTest::newRow("after the last class") << at("2026-11-19", 14, 0) << named << false << QString("");
        QTest::newRow("Saturday") << at("2026-11-21", 10, 0) << named << false << QString("");
        // This is a Wednesday, so the break empties the title and not the weekend.
        QTest::newRow("Thanksgiving break") << at("2026-11-25", 10, 0) << timeOnly << false << QString("");
        // Taken in the middle of a class and with seconds on, so that only the style can be the
        // reason for the empty title.
        QTest::newRow("icon only") << at("2026-11-19", 8, 10) << MenuBarStyle::iconOnly << true
                                   << QString("");
    }
    void titleRules() {
        QFETCH(QDateTime, when);
        QFETCH(MenuBarStyle, style);
        QFETCH(bool, seconds);
        QFETCH(QString, expected);
        // The moment is passed to title(), so the rows don't depend on the pinned clock. The bar
        // is never started, and nothing is sent.
        Fixture f(sampleData(style, seconds));
        QCOMPARE(f.bar->title(when), expected);
    }

    // Names of up to 18 characters stay whole. Longer ones keep 17 and gain the ellipsis, so the
    // result is again 18 characters and no wider than the limit.
    void longTitlesAreCut_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("shown");
        QTest::newRow("18 characters stay") << QString("Ceramics & Design!") << QString("Ceramics & Design!");
        QTest::newRow("19 are cut to 17 and …")
            << QString("AP Computer Science") << QString("AP Computer Scien…");
        // Decomposed accents: 18 characters in 20 code units.
        const QString accented = QStringLiteral("Re\u0301sume\u0301 Writing Lab");
        QTest::newRow("combining marks count once") << accented << accented;
        // A flag is one character to the reader but two code points of two UTF-16 units each, so 4
        // units. The 19 flags take 76 units, and the cut keeps 17 * 4 = 68 of them. Counting units
        // instead would stop one unit into the fifth flag.
        QString flags;
        for (int i = 0; i < 19; ++i)
            flags += QStringLiteral("🇫🇷");
        QTest::newRow("never cuts a flag in half") << flags << flags.left(17 * 4) + QStringLiteral("…");
    }
    void longTitlesAreCut() {
        QFETCH(QString, name);
        QFETCH(QString, shown);
        // Uses the static title(), which needs no store or clock. The same name is tried in both
        // phrasings, during a class and before one, as the cut has to be the same in each.
        const Now now = Now::During{.block = block(name), .secondsLeft = 600, .progress = 0.5};
        QCOMPARE(CalendarMenuBar::title(now, MenuBarStyle::classAndTime, false),
                 QLatin1Char(' ') + shown + QStringLiteral(" · 10m"));
        const Now next = Now::Between{.next = block(name), .secondsLeft = 60};
        QCOMPARE(CalendarMenuBar::title(next, MenuBarStyle::classAndTime, false),
                 QLatin1Char(' ') + shown + QStringLiteral(" in 1m"));
    }

    void noSetupNoTitle() {
        AppData empty;
        Fixture f(empty);
        QVERIFY(!f.store.engine());
        // QCOMPARE treats a null and an empty QString as equal, so either one passes here.
        QCOMPARE(f.bar->title(at("2026-11-19", 8, 10)), QString());
        f.bar->start();
        // Starting without a set-up still sends one empty title, so the receiver is told that
        // there is nothing to show.
        QCOMPARE(f.titles, QStringList{QString()});
    }

    void sendsOnlyChanges() {
        Fixture f(sampleData(MenuBarStyle::iconOnly));
        // lastTitle() is unset until something was sent. That keeps "nothing sent yet" apart from
        // "sent an empty title", and so lets the first empty title through.
        QVERIFY(!f.bar->lastTitle());
        f.bar->refresh();
        // The first refresh sends even the empty title.
        QCOMPARE(f.titles, QStringList{QString()});
        f.bar->refresh();
        QCOMPARE(f.titles.size(), 1);
        // However often the title is worked out after this change, the list may grow by one entry
        // only.
        f.settings([](Settings &s) { s.menuBar = MenuBarStyle::classAndTime; });
        f.bar->refresh();
        f.bar->refresh();
        QCOMPARE(f.titles, (QStringList{QString(), QStringLiteral(" Algebra II · 40m")}));
    }

    void visibility() {
        Fixture f;
        f.bar->start();
        QCOMPARE(f.titles, QStringList{" Algebra II · 40m"});
        QVERIFY(f.bar->timer().isActive());
        // Hiding sends an empty title to clear the old one and stops the timer, so a hidden bar
        // causes no wake-ups.
        f.bar->setVisible(false);
        QCOMPARE(f.titles.last(), QString());
        QVERIFY(!f.bar->timer().isActive());
        // Refreshes while hidden send nothing new and arm nothing.
        f.bar->refresh();
        QCOMPARE(f.titles.size(), 2);
        QVERIFY(!f.bar->timer().isActive());
        // The text is the same as before hiding, yet it is sent again, because the last title sent
        // was the empty one.
        f.bar->setVisible(true);
        QCOMPARE(f.titles, (QStringList{" Algebra II · 40m", "", " Algebra II · 40m"}));
        QVERIFY(f.bar->timer().isActive());
    }

    void timerBoundary_data() {
        QTest::addColumn<MenuBarStyle>("style");
        QTest::addColumn<bool>("seconds");
        QTest::addColumn<bool>("overlay");
        QTest::addColumn<qint64>("period");
        QTest::newRow("seconds off") << MenuBarStyle::classAndTime << false << true << qint64(60000);
        QTest::newRow("seconds in the title") << MenuBarStyle::classAndTime << true << false << qint64(1000);
        // The title shows only the icon, but the class bar counts seconds, so the timer has to
        // tick every second. On the next row neither shows them, and once a minute is enough.
        QTest::newRow("seconds for the class bar only")
            << MenuBarStyle::iconOnly << true << true << qint64(1000);
        QTest::newRow("seconds shown nowhere") << MenuBarStyle::iconOnly << true << false << qint64(60000);
    }
    void timerBoundary() {
        QFETCH(MenuBarStyle, style);
        QFETCH(bool, seconds);
        QFETCH(bool, overlay);
        QFETCH(qint64, period);
        Fixture f(sampleData(style, seconds, overlay));
        f.bar->start();
        QVERIFY(f.bar->timer().isActive());
        // A single shot means the delay is worked out afresh for each tick. A repeating timer
        // would slowly drift off the boundary.
        QVERIFY(f.bar->timer().isSingleShot());
        // The delay aims 20 ms past the boundary, so the longest one is a full period plus 20.
        QVERIFY(f.bar->timer().remainingTime() <= period + 20);
        // The time remaining says nothing about where the tick lands, so it is added to the system
        // time first. The 15 ms of tolerance leave room for the time between arming the timer and
        // reading it.
        const qint64 off = offBoundary(f.fireMs(), period);
        QVERIFY2(qAbs(off) <= 15, qPrintable(QStringLiteral("%1 ms off the boundary").arg(off)));
    }

    // Each delay works out as period - now % period + 20. For the first row that is 1000 - 500 +
    // 20 = 520. The extra 20 ms make the tick land just after the boundary, when the displayed
    // time has changed.
    void delayTable_data() {
        QTest::addColumn<qint64>("now");
        QTest::addColumn<qint64>("period");
        QTest::addColumn<qint64>("delay");
        QTest::newRow("mid-second") << qint64(1'000'500) << qint64(1000) << qint64(520);
        // Exactly on a boundary the delay is a whole period more, not just the 20 ms, so the same
        // boundary isn't served twice.
        QTest::newRow("on the second") << qint64(1'000'000) << qint64(1000) << qint64(1020);
        QTest::newRow("just before the minute") << qint64(59'990) << qint64(60000) << qint64(30);
        QTest::newRow("just after the minute") << qint64(120'005) << qint64(60000) << qint64(60015);
    }
    void delayTable() {
        QFETCH(qint64, now);
        QFETCH(qint64, period);
        QFETCH(qint64, delay);
        QCOMPARE(CalendarMenuBar::delayMs(now, period), delay);
    }

    void settingsChangesRefreshLater() {
        // Nothing may tick while the changes below are made: start clear of the system clock's
        // minute, which the title's timer follows.
        const qint64 toMinute = 60000 - QDateTime::currentMSecsSinceEpoch() % 60000;
        // With 3 s left to the minute this waits 3100 ms, which puts the test just after the tick.
        // With 5 s or more left it starts at once.
        if (toMinute < 5000) QTest::qWait(int(toMinute) + 100);
        Fixture f(sampleData(MenuBarStyle::iconOnly, true, false));
        f.bar->start();
        // Nor may the wall clock be set (a time sync may step it several times a second).
        QObject::disconnect(&Platform::Wake::shared(), &Platform::Wake::clockChanged, f.bar.get(), nullptr);
        // Attached after start(), so the refresh made by starting isn't counted.
        QSignalSpy refreshed(f.bar.get(), &CalendarMenuBar::refreshed);
        // Ticking every second, the delay could be 1020 ms at most, so more than 1100 shows that
        // the timer still follows the minute.
        QVERIFY(f.bar->timer().remainingTime() > 1100);
        // Once the countdown ticks every second, a loaded machine may let a tick in before the test
        // looks: the ticks' refreshes are not the change's.
        QSignalSpy ticks(&f.bar->timer(), &QTimer::timeout);

        // Homework and set-up changes wait for the next tick; equal settings are no change.
        f.store.edit(
            [](AppData &d) { d.homework.append(Homework{.title = "Essay", .due = Day("2026-11-20")}); });
        f.store.update([](SchoolSetup &s) { s.schoolName = "Renamed"; });
        f.settings([](Settings &) {});
        // Gives a queued refresh the chance to run. Without it the zero below would hold even if
        // one had been asked for.
        QCoreApplication::processEvents();
        QCOMPARE(refreshed.size(), 0);

        // Turning the class bar on makes the countdown tick every second, once the change is stored.
        f.settings([](Settings &s) { s.setOverlay(true); });
        // Still zero straight after the edit: the refresh is queued and doesn't run inside the
        // store's change.
        QCOMPARE(refreshed.size(), 0);
        // Each tick refreshes too, so the ticks are subtracted: three refreshes with two ticks
        // leave the one that the change caused.
        QTRY_COMPARE(refreshed.size() - ticks.size(), 1);
        QVERIFY(f.bar->timer().remainingTime() <= 1020);

        f.settings([](Settings &s) { s.menuBar = MenuBarStyle::timeOnly; });
        // Matches a blank and any minutes and seconds, such as " 40:00", so it doesn't matter how
        // many ticks have passed. The list of titles can't be empty here, since start() sent the
        // first one.
        static const QRegularExpression timeOnly(QStringLiteral("^ \\d\\d:\\d\\d$"));
        QTRY_VERIFY(timeOnly.match(f.titles.last()).hasMatch());
    }

    void menuEntries() {
        Fixture f;
        QStringList opened;
        // Notes the tab at the moment the hub opens, so an entry has to set the tab before it
        // opens the hub.
        BellquillTool::openHub = [&] { opened << toString(f.store.tab()); };
        std::unique_ptr<QMenu> menu(f.bar->buildMenu());
        const QList<QAction *> actions = menu->actions();
        QCOMPARE(actions.size(), 5);
        QStringList texts;
        for (QAction *a : actions) {
            texts << a->text();
            QVERIFY(a->shortcut().isEmpty());
            QVERIFY(!a->isSeparator());
        }
        QCOMPARE(texts,
                 (QStringList{"Today", "Calendar", "Homework", "Set Up My School…", "Today’s Bell Times"}));
        QVERIFY(actions[4]->menu());

        // Leaves out the fifth entry, which only opens the submenu.
        for (int i = 0; i < 4; ++i)
            actions[i]->trigger();
        QCOMPARE(opened, (QStringList{"Today", "Calendar", "Homework", "Setup"}));

        // The controller is gone: the entries do nothing.
        f.bar.reset();
        // The menu belongs to the test and outlives the controller, so its entries can still be
        // chosen. They have to notice that the controller is gone and not use it.
        actions[0]->trigger();
        QCOMPARE(opened.size(), 4);
        // The tab is still the one set by the fourth entry. Had the first entry acted, it would be
        // Today.
        QVERIFY(f.store.tab() == CalTab::setup);
    }

    void bellTimes() {
        Fixture f;
        f.bar->start();
        std::unique_ptr<QMenu> menu(f.bar->buildMenu());
        QMenu *times = action(menu.get(), "Today’s Bell Times")->menu();
        QVERIFY(times);
        QAction *regular = action(times, "Regular");
        QAction *shortDay = action(times, "Short day");
        QVERIFY(regular && shortDay);
        QCOMPARE(times->actions().size(), 2);
        // No override is set yet, so the mark shows the schedule that applies today by default.
        QVERIFY(regular->isCheckable() && regular->isChecked());
        QVERIFY(shortDay->isCheckable() && !shortDay->isChecked());

        // The short schedule's first period ends at 8:30.
        const QUuid shortID = f.store.data().setup->shortID;
        shortDay->trigger();
        // The choice is stored for this one date and leaves the other days and the school's
        // default alone.
        QCOMPARE(f.store.data().setup->scheduleOverride.value(Day("2026-11-19")), shortID);
        // The clock says 8:10 and the short period ends at 8:30, which leaves 20m instead of 40m.
        // The title is compared with no wait, so choosing a schedule has to refresh it at once,
        // unlike a settings change.
        QCOMPARE(f.titles.last(), QStringLiteral(" Algebra II · 20m"));
        // The marks are read from a newly built menu, which has to take them from the store's
        // override.
        std::unique_ptr<QMenu> again(f.bar->buildMenu());
        QVERIFY(action(action(again.get(), "Today’s Bell Times")->menu(), "Short day")->isChecked());

        // Choosing the marked one still writes an override for today.
        f.store.update([](SchoolSetup &s) { s.scheduleOverride.clear(); });
        std::unique_ptr<QMenu> third(f.bar->buildMenu());
        action(action(third.get(), "Today’s Bell Times")->menu(), "Regular")->trigger();
        // The map holds exactly one entry, naming the regular schedule. An empty map would give
        // the same bell times today, but the choice wouldn't be on record.
        QCOMPARE(f.store.data().setup->scheduleOverride,
                 (QMap<Day, QUuid>{{Day("2026-11-19"), f.store.data().setup->regularID}}));
    }

    // Each row takes away one condition for the submenu: a second schedule to choose from, an
    // ordinary school day, or a set-up at all.
    void bellTimesOnlyOnSchoolDays_data() {
        QTest::addColumn<QString>("change");
        QTest::newRow("one schedule") << QString("one schedule");
        QTest::newRow("day off") << QString("off");
        QTest::newRow("special day") << QString("special");
        QTest::newRow("no set-up") << QString("none");
    }
    void bellTimesOnlyOnSchoolDays() {
        QFETCH(QString, change);
        Fixture f;
        if (change == "none")
            f.store.edit([](AppData &d) { d.setup.reset(); });
        else if (change == "one schedule")
            f.store.update([](SchoolSetup &s) { s.schedules.removeLast(); });
        else
            f.store.setKind(change == "off" ? DayKind::off : DayKind::special, Day("2026-11-19"), QString());
        // Built after the change, as the entries are decided when the menu is made. Four are left,
        // one fewer than in menuEntries().
        std::unique_ptr<QMenu> menu(f.bar->buildMenu());
        QCOMPARE(menu->actions().size(), 4);
    }

    void scheduleNamesShowAsTyped() {
        Fixture f;
        f.store.update([](SchoolSetup &s) { s.schedules[1].name = "Pep &Rally"; });
        std::unique_ptr<QMenu> menu(f.bar->buildMenu());
        QMenu *times = action(menu.get(), "Today’s Bell Times")->menu();
        // Taken by position, because the entry's text has its ampersand escaped and a search for
        // the typed name wouldn't find it.
        QAction *pep = times->actions().at(1);
        // No mnemonic: the menu shows "Pep &Rally", not "Pep Rally" with R underlined.
        QVERIFY(QKeySequence::mnemonic(pep->text()).isEmpty());
        // With no icon text of its own, an action derives it from the text by dropping mnemonic
        // marks and turning a doubled ampersand into one. Unescaped, the name would come out as
        // "Pep Rally".
        QCOMPARE(pep->iconText(), QStringLiteral("Pep &Rally"));
    }
};

// Supplies main() with the application object that the timers, menus and event loop above need.
// The moc output follows because the class with Q_OBJECT is defined in this .cpp.
QTEST_MAIN(TstMenuBar)
#include "tst_menubar.moc"
