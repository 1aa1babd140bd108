/*
 * Checks how the calendar store loads, replaces, merges and saves its data. A test first puts
 * data.json or an environment variable in place and then builds the store, because loading, the
 * choice of the preset and the first save all happen in the constructor. It then changes the store
 * and looks at the file, the signals, the engine and the count of reminder schedules. Merging the
 * feed's days into the set-up is tested apart, as a function that takes both and returns a new
 * set-up. The reminder recorder serves the whole run, so it is reset before each test.
 */
#include "CalendarKit/Engine/Presets.h"
#include "CalendarKit/Store/CalendarStore.h"
#include "Platform/Sandbox.h"
#include "StoreFixture.h"

#include <QDir>
#include <QSignalSpy>
#include <QTest>

using namespace CalendarKit;
using namespace StoreFixture;

using SetupEdit = std::function<void(SchoolSetup &)>;
// Lets the function type travel in a QVariant, which the test table needs for its column. The
// macro has to stand at global scope, outside the namespace below.
Q_DECLARE_METATYPE(SetupEdit)

namespace {

// A small school year, Monday 2026-10-12 to Friday 2026-10-30, with a short day and a special day.
SchoolSetup smallYear() {
    // The delay schedule starts at 600 and this one at 480, so they are 120 minutes, or two hours,
    // apart.
    BellSchedule regular{.name = "Regular",
                         .periods = {Period{.name = "Period 1", .start = 480, .end = 530}}};
    BellSchedule shortDay{.name = "Short", .periods = {Period{.name = "Period 1", .start = 480, .end = 510}}};
    BellSchedule delay{.name = "2-Hour Delay",
                       .periods = {Period{.name = "Period 1", .start = 600, .end = 640}}};
    // Together with the entries before and after it, this gives three names that differ only in
    // case or a trailing blank. A search by name therefore has to choose, and the tests expect
    // index 2, the first of them.
    BellSchedule delayTwin{.name = "2-hour DELAY", .periods = {}};
    BellSchedule delayBlank{.name = "2-hour delay ", .periods = {}};
    SchoolSetup s;
    s.schoolName = "Small School";
    s.firstDay = Day("2026-10-12");
    s.lastDay = Day("2026-10-30");
    s.schedules = {regular, shortDay, delay, delayTwin, delayBlank};
    // The list above holds copies, but a copy keeps the id of its schedule, so the ids of the
    // locals still point at entries 0 and 1.
    s.regularID = regular.id;
    s.shortID = shortDay.id;
    // One entry of each kind that a student can make, each on its own school day: short on the
    // 15th, special on the 16th, off on the 19th. The merge rows aim at these dates to see which
    // side wins.
    s.shortDays.insert(Day("2026-10-15"), "User short");
    s.specialDays.insert(Day("2026-10-16"), "Field trip");
    s.daysOff.insert(Day("2026-10-19"), "User day off");
    return s;
}

} // namespace

class TstStore : public QObject {
    Q_OBJECT
    QTemporaryDir m_config;
    // The reminder backend is given the address of this member, so it has to live as long as the
    // tests run.
    ReminderRecorder m_reminders;

private slots:
    void initTestCase() {
        // Has to be set before a store is built, so that nothing is read from or written to the
        // user's own configuration.
        qputenv("XDG_CONFIG_HOME", m_config.path().toLocal8Bit());
        Reminders::setBackend(&m_reminders);
        // A failed save's notice goes nowhere, whatever session bus the run inherits.
        Platform::Sandbox::setOn(true);
    }
    // Runs before every test and every data row. Assigning a fresh recorder clears the counts but
    // keeps the same object, so the address given to setBackend stays valid.
    void init() { m_reminders = ReminderRecorder(); }

    // Two variables change the first start. BQ_BLANK gives neither a set-up nor a file, while
    // BQ_SNAPSHOT_DIR still gives the preset but keeps it in memory only.
    void firstStart_data() {
        QTest::addColumn<QByteArray>("variable");
        QTest::addColumn<bool>("hasSetup");
        QTest::addColumn<bool>("fileWritten");
        QTest::newRow("plain") << QByteArray() << true << true;
        QTest::newRow("BQ_BLANK") << QByteArray("BQ_BLANK") << false << false;
        QTest::newRow("BQ_SNAPSHOT_DIR") << QByteArray("BQ_SNAPSHOT_DIR") << true << false;
    }
    void firstStart() {
        QFETCH(QByteArray, variable);
        QFETCH(bool, hasSetup);
        QFETCH(bool, fileWritten);
        Folder folder;
        if (!variable.isEmpty()) qputenv(variable.constData(), ""); // any value counts, the empty one too
        CalendarStore store;
        QCOMPARE(store.data().setup.has_value(), hasSetup);
        // The set-up is an optional that is empty in the blank row, so its name may be read only
        // behind this check.
        if (hasSetup) QCOMPARE(store.data().setup->schoolName, QStringLiteral("Tarrowby High School"));
        // The engine exists exactly when there is a set-up, so code that uses it has to expect
        // none in the blank case.
        QCOMPARE(bool(store.engine()), hasSetup);
        QCOMPARE(folder.exists(), fileWritten);
        QVERIFY(store.tab() == CalTab::today);
        QCOMPARE(store.selected(), Day("2026-10-14"));
        // The month starts as the selected day itself, 14 October, and not as the first of the
        // month.
        QCOMPARE(store.month(), Day("2026-10-14"));
        if (fileWritten) {
            // The file holds what is in memory, keys sorted, dates as plain numbers.
            const QJsonDocument doc = QJsonDocument::fromJson(folder.read());
            // Reading the file back into a record and comparing it with the store checks the whole
            // round trip, not just a few fields.
            QCOMPARE(fromJson<AppData>(doc.object()), store.data());
            // Sorted keys put "homework" before "settings", so the positions in the raw text show
            // the order. A parsed object couldn't, because QJsonObject sorts its keys itself.
            QVERIFY(folder.read().indexOf("\"homework\"") < folder.read().indexOf("\"settings\""));
        }
        // The environment belongs to the whole process, so the variable must be gone before the
        // next row builds its store.
        qunsetenv(variable.constData());
    }

    // Only the starter school as it was made gives way to the preset; every edit a student can make
    // without adding a class, day off or short day keeps the set-up.
    void blankRule_data() {
        // Each row makes a single kind of change to a fresh starter school. Only the first two are
        // expected to give way to the preset; a new field that a student can edit deserves a row
        // here too.
        QTest::addColumn<SetupEdit>("edit");
        QTest::addColumn<bool>("replaced");
        QTest::newRow("untouched starter") << SetupEdit([](SchoolSetup &) {}) << true;
        // The starter's dates depend on the day it was made. One from another year must still
        // count as untouched, so comparing with the starter of the current day alone would not be
        // enough.
        QTest::newRow("untouched starter of another year")
            << SetupEdit([](SchoolSetup &s) { s = SchoolSetup::starter(Day("2024-02-29")); }) << true;
        // Only one capital letter differs from the starter's name. The comparison must be exact,
        // since even this is an edit to keep.
        QTest::newRow("name in other case")
            << SetupEdit([](SchoolSetup &s) { s.schoolName = "My School"; }) << false;
        QTest::newRow("name with trailing blank")
            << SetupEdit([](SchoolSetup &s) { s.schoolName = "My school "; }) << false;
        QTest::newRow("bell time") << SetupEdit([](SchoolSetup &s) { s.schedules[0].periods[0].start = 470; })
                                   << false;
        QTest::newRow("period name") << SetupEdit([](SchoolSetup &s) {
            s.schedules[1].periods[2].name = "Advisory";
        }) << false;
        QTest::newRow("period added") << SetupEdit([](SchoolSetup &s) {
            s.schedules[0].periods.append(Period{.name = "Period 7", .start = 845, .end = 895});
        }) << false;
        QTest::newRow("schedule name")
            << SetupEdit([](SchoolSetup &s) { s.schedules[0].name = "Our bells"; }) << false;
        // The last schedule is removed, so the short id is pointed at the regular one to keep it
        // from naming an entry that is gone.
        QTest::newRow("one schedule, Red and White") << SetupEdit([](SchoolSetup &s) {
            s.schedules.removeLast();
            s.schedules[0].name = "Our bells";
            s.shortID = s.regularID;
            s.rotation = {"Red", "White"};
        }) << false;
        QTest::newRow("rotation names") << SetupEdit([](SchoolSetup &s) {
            s.rotation = {"Red", "White"};
        }) << false;
        QTest::newRow("first rotation") << SetupEdit([](SchoolSetup &s) { s.firstRotation = 1; }) << false;
        // Moves one end of the year only. Other dates are fine when they belong to a starter of
        // another year, but a first day changed by hand has to be kept.
        QTest::newRow("school year") << SetupEdit([](SchoolSetup &s) { s.firstDay = Day("2026-08-26"); })
                                     << false;
        // No name, time or date changes here, only which schedule plays which part, so the ids
        // have to be compared too.
        QTest::newRow("regular schedule swapped")
            << SetupEdit([](SchoolSetup &s) { std::swap(s.regularID, s.shortID); }) << false;
        QTest::newRow("weekday schedule")
            << SetupEdit([](SchoolSetup &s) { s.weekdaySchedule.insert(6, s.shortID); }) << false;
        QTest::newRow("special day") << SetupEdit([](SchoolSetup &s) {
            s.specialDays.insert(Day("2026-10-16"), "Field trip");
        }) << false;
        QTest::newRow("anchor") << SetupEdit([](SchoolSetup &s) { s.anchors.insert(Day("2026-10-19"), 1); })
                                << false;
        QTest::newRow("schedule override")
            << SetupEdit([](SchoolSetup &s) { s.scheduleOverride.insert(Day("2026-10-21"), s.shortID); })
            << false;
        QTest::newRow("lunch waves") << SetupEdit([](SchoolSetup &s) {
            s.schedules[0].periods[3].lunches =
                QList<LunchWave>{LunchWave{.name = "A", .start = 645, .end = 675}};
        }) << false;
        QTest::newRow("lunch pick") << SetupEdit([](SchoolSetup &s) { s.lunchPick.insert("0|Lunch", 1); })
                                    << false;
        QTest::newRow("period labels") << SetupEdit([](SchoolSetup &s) {
            s.periodLabels = {"1", "2", "3"};
        }) << false;
        QTest::newRow("placement") << SetupEdit([](SchoolSetup &s) { s.placement.insert("0|Period 1", "1"); })
                                   << false;
        QTest::newRow("My Classes") << SetupEdit([](SchoolSetup &s) {
            s.myClasses.insert("1", MyClass{.name = "Art"});
        }) << false;
        QTest::newRow("lunch rules") << SetupEdit([](SchoolSetup &s) {
            s.lunchRules.append(LunchRule{.label = "Science", .wave = 1, .words = {"chem"}});
        }) << false;
        QTest::newRow("lunch note") << SetupEdit([](SchoolSetup &s) { s.lunchNote = "B lunch on Fridays"; })
                                    << false;
    }
    void blankRule() {
        QFETCH(SetupEdit, edit);
        QFETCH(bool, replaced);
        Folder folder;
        AppData data;
        data.setup = SchoolSetup::starter(Day("2026-10-14"));
        // The edit is made before the file is written, so data.setup is both what the store loads
        // and what it must still hold when nothing is replaced.
        edit(*data.setup);
        // Homework goes along in every row, because replacing the set-up must leave the rest of
        // the data as it was.
        Homework hw;
        hw.title = "Read chapter 4";
        hw.due = Day("2026-10-20");
        data.homework = {hw};
        folder.write(data);
        CalendarStore store;
        if (replaced)
            QCOMPARE(store.data().setup->schoolName, QStringLiteral("Tarrowby High School"));
        else
            QCOMPARE(*store.data().setup, *data.setup);
        QCOMPARE(store.data().homework, data.homework);
        // The flag has to agree with what happened: true only when the preset took the place of
        // the starter, and false for a set-up that was kept.
        QCOMPARE(store.presetWasPutIn(), replaced);
    }

    void unreadableFileIsSetAside() {
        Folder folder;
        // One homework item with an unknown kind spoils the whole record.
        const QByteArray bad = R"({"homework":[{"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","title":"x",
            "className":"","due":"2026-10-20","done":false,"added":0,"kind":"essay"}],
            "settings":{"menuBar":"classAndTime","showSeconds":false,"remind":true,"remindAt":1080,"welcomed":true}})";
        // Written as raw bytes, since a record with an unknown kind couldn't be made from the
        // typed data.
        folder.write(bad);
        CalendarStore store;
        // The record is taken whole or not at all, so not even the other parts of the file are
        // used.
        QVERIFY(store.data().homework.isEmpty());
        QVERIFY(store.data().setup.has_value()); // the preset, saved at once
        // The bad file gets a new name that begins with the old one. The pattern leaves the rest
        // of the name open, and exactly one such file may appear.
        const QStringList aside = QDir(folder.dir.path()).entryList({"data.json.unreadable-*"});
        QCOMPARE(aside.size(), 1);
        QFile kept(folder.dir.filePath(aside.first()));
        QVERIFY(kept.open(QIODevice::ReadOnly));
        // Compares the bytes, so the file has to be moved or copied as it was and not read and
        // written anew.
        QCOMPARE(kept.readAll(), bad);
        // data.json exists again under its own name and can be read, so the next start won't find
        // the bad record there.
        QVERIFY(fromJson<AppData>(QJsonDocument::fromJson(folder.read()).object()).setup.has_value());
    }

    void unreadableFileUntouchedWithoutSave() {
        Folder folder;
        // With BQ_BLANK the store doesn't save at the start. The bad file must then stay where it
        // is, as nothing would be written in its place.
        qputenv("BQ_BLANK", "1");
        folder.write(QByteArray("not json"));
        {
            CalendarStore store;
            QVERIFY(!store.data().setup);
        }
        // The store is gone by now, because the inner block has ended. The check therefore also
        // covers anything it might write while closing.
        QCOMPARE(folder.read(), QByteArray("not json"));
        qunsetenv("BQ_BLANK");
    }

    void equalAssignmentWritesNothing() {
        Folder folder;
        CalendarStore store;
        // Once the file from the first save is removed, its return is a simple sign that something
        // was written.
        QFile::remove(folder.file());
        QSignalSpy assigned(&store, &CalendarStore::dataAssigned);
        QSignalSpy changed(&store, &CalendarStore::dataChanged);
        store.setData(store.data());
        QCOMPARE(assigned.count(), 1); // the stream still sees the assignment
        // Listeners to dataChanged can rely on a real difference: assigning an equal value sends
        // dataAssigned but neither this signal nor a save nor a new reminder schedule.
        QCOMPARE(changed.count(), 0);
        QVERIFY(!folder.exists());
        QCOMPARE(m_reminders.schedules, 0);
    }

    void homeworkChangeKeepsEngine() {
        Folder folder;
        CalendarStore store;
        const auto engine = store.engine();
        QSignalSpy engineSpy(&store, &CalendarStore::engineChanged);
        QFile::remove(folder.file());
        store.addHomework("Lab report", "Chemistry", Day("2026-10-20"));
        QVERIFY(folder.exists());
        // The count is exactly 1, so the change scheduled reminders once and building the store
        // had added nothing.
        QCOMPARE(m_reminders.schedules, 1);
        // Homework isn't part of what the engine is built from here. Keeping the same one, with no
        // signal, spares its users a needless refresh.
        QCOMPARE(store.engine(), engine);
        QCOMPARE(engineSpy.count(), 0);
    }

    void firstChangeWithFeedRebuildsEngine() {
        Folder folder;
        AppData data;
        // This set-up has been filled in, so the store keeps it instead of putting in the preset.
        data.setup = smallYear();
        data.feed = FeedState();
        folder.write(data);
        CalendarStore store;
        const auto engine = store.engine();
        store.addHomework("Essay", "", Day("2026-10-20"));
        // The same kind of change kept the engine in the test before. What differs here is the
        // feed in the data, with which the first change makes a new engine.
        QVERIFY(store.engine() != engine);
        // Only the last-sync time changes: rebuilt again, and written.
        const auto second = store.engine();
        QFile::remove(folder.file());
        // Nothing in the feed's days changes, only its time stamp, yet this counts as a change of
        // the data: it is saved and the engine is made again.
        store.edit([](AppData &d) { d.feed->lastSync = QDateTime::currentDateTimeUtc(); });
        QVERIFY(store.engine() != second);
        QVERIFY(folder.exists());
    }

    void saveFailureIsLogged() {
        Folder folder;
        CalendarStore store;
        QFile::remove(folder.file());
        // A folder of that name stops the write for every user. Taking away write permission
        // wouldn't stop root.
        QDir(folder.dir.path()).mkdir("data.json"); // a folder where the file should go
        // Must come before the change that fails. It also works as a check, since the test fails
        // if no message matching the pattern arrives.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Bellquill couldn't save: .+"));
        store.addHomework("x", "", Day("2026-10-20"));
        QCOMPARE(store.data().homework.size(), 1); // memory keeps the change
    }

    // Each row puts one entry into one of the feed's tables and gives what the merged set-up holds
    // for that day. An empty text means no entry, because value() returns an empty string for a
    // missing key.
    void effective_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("day");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ignore");
        QTest::addColumn<QString>("expectOff");
        QTest::addColumn<QString>("expectShort");
        QTest::addColumn<bool>("expectOverride");
        // kind day text ignore → daysOff[day], shortDays[day], override on day
        QTest::newRow("off merged") << "off"
                                    << "2026-10-14"
                                    << "Snow day" << false << "Snow day"
                                    << "" << false;
        // The 17th lies inside the school year but on a weekend, so there is no school day to take
        // off.
        QTest::newRow("off on Saturday") << "off"
                                         << "2026-10-17"
                                         << "Snow" << false << ""
                                         << "" << false;
        // 2 November is a Monday, so only the end of the year on 30 October keeps it out.
        QTest::newRow("off outside year") << "off"
                                          << "2026-11-02"
                                          << "Snow" << false << ""
                                          << "" << false;
        // Same day and text as the first row. The ignored list alone makes the difference.
        QTest::newRow("off ignored") << "off"
                                     << "2026-10-14"
                                     << "Snow" << true << ""
                                     << "" << false;
        // The student marked the 16th as a special day, and that wins over a day off from the
        // feed.
        QTest::newRow("off on special") << "off"
                                        << "2026-10-16"
                                        << "Snow" << false << ""
                                        << "" << false;
        // Here the feed wins: the day becomes a day off, and the student's own short-day entry is
        // taken out of the merged set-up.
        QTest::newRow("off beats user short") << "off"
                                              << "2026-10-15"
                                              << "Snow" << false << "Snow"
                                              << "" << false;
        // Both sides have an entry for the 19th, and the student's wording is the one that stays.
        QTest::newRow("off keeps user text") << "off"
                                             << "2026-10-19"
                                             << "Feed" << false << "User day off"
                                             << "" << false;
        QTest::newRow("short merged") << "short"
                                      << "2026-10-14"
                                      << "Early" << false << ""
                                      << "Early" << false;
        QTest::newRow("short keeps user text") << "short"
                                               << "2026-10-15"
                                               << "Feed" << false << ""
                                               << "User short" << false;
        // A day off leaves nothing to shorten, so the feed's short day is dropped.
        QTest::newRow("short on day off") << "short"
                                          << "2026-10-19"
                                          << "Feed" << false << "User day off"
                                          << "" << false;
        // The feed writes "2-hour delay" and the schedule is called "2-Hour Delay". Ignoring case,
        // they match, and the day gets that schedule as its override.
        QTest::newRow("delay matches any case") << "delay"
                                                << "2026-10-14"
                                                << "2-hour delay" << false << ""
                                                << "" << true;
        // A delay works only through a schedule of the same name. Without one the entry is
        // dropped, and the day keeps its usual bells.
        QTest::newRow("delay no schedule") << "delay"
                                           << "2026-10-14"
                                           << "3-hour delay" << false << ""
                                           << "" << false;
        QTest::newRow("delay on Sunday") << "delay"
                                         << "2026-10-18"
                                         << "2-hour delay" << false << ""
                                         << "" << false;
    }
    void effective() {
        QFETCH(QString, kind);
        QFETCH(QString, day);
        QFETCH(QString, text);
        QFETCH(bool, ignore);
        QFETCH(QString, expectOff);
        QFETCH(QString, expectShort);
        QFETCH(bool, expectOverride);
        const SchoolSetup setup = smallYear();
        FeedState feed;
        // This must be a reference, so that the insert below reaches the feed itself and not a
        // copy of its table. A kind other than "off" or "short" falls through to the delays.
        QMap<Day, QString> &table = kind == "off"     ? feed.daysOff
                                    : kind == "short" ? feed.shortDays
                                                      : feed.delays;
        table.insert(Day(day), text);
        if (ignore) feed.ignored = {Day(day)};
        const SchoolSetup merged = CalendarStore::effective(setup, feed);
        QCOMPARE(merged.daysOff.value(Day(day)), expectOff);
        QCOMPARE(merged.shortDays.value(Day(day)), expectShort);
        // Asks for the key and not the value, since a missing override would otherwise look like
        // one with a null id.
        QCOMPARE(merged.scheduleOverride.contains(Day(day)), expectOverride);
        if (expectOverride) // the first matching schedule in order wins
            QCOMPARE(merged.scheduleOverride.value(Day(day)), setup.schedules[2].id);

        // Reuses the feed with its entry still in it. Switched off, it has to leave the set-up
        // exactly as it was, the same as having no feed at all.
        feed.useForDays = false;
        QCOMPARE(CalendarStore::effective(setup, feed), setup);
        QCOMPARE(CalendarStore::effective(setup, std::nullopt), setup);
    }

    void effectiveEdges() {
        SchoolSetup setup = smallYear();
        const QUuid own = setup.schedules[0].id;
        // The override names the regular schedule on purpose. The delay would choose another one,
        // so the id shows which side won.
        setup.scheduleOverride.insert(Day("2026-10-14"), own);
        FeedState feed;
        feed.delays.insert(Day("2026-10-14"), "2-hour delay");
        feed.delays.insert(Day("2026-10-20"), "2-hour delay");
        feed.shortDays.insert(Day("2026-10-21"), "Early");
        // The 21st is in two tables at once, short day and delay, while the 20th has only the
        // delay for comparison.
        feed.delays.insert(Day("2026-10-21"), "2-hour delay");
        const SchoolSetup merged = CalendarStore::effective(setup, feed);
        QCOMPARE(merged.scheduleOverride.value(Day("2026-10-14")), own); // an override stays
        QCOMPARE(merged.scheduleOverride.value(Day("2026-10-20")), setup.schedules[2].id);
        // A delayed short day runs on the delay schedule: both entries are merged.
        QVERIFY(merged.shortDays.contains(Day("2026-10-21")));
        QVERIFY(merged.scheduleOverride.contains(Day("2026-10-21")));

        // A year that ends before it starts takes nothing and does not fail.
        setup.lastDay = Day("2026-10-01");
        // The year now runs from 12 October back to 1 October, so no date lies in it. The 14th was
        // merged in the first data row, which makes it a fair test of the empty range.
        feed.daysOff.insert(Day("2026-10-14"), "Snow");
        const SchoolSetup none = CalendarStore::effective(setup, feed);
        QVERIFY(!none.daysOff.contains(Day("2026-10-14")));
    }
};

// The store is tested without widgets, so a core application is enough and the run needs no
// display.
QTEST_GUILESS_MAIN(TstStore)
#include "tst_store.moc"
