/*
 * Checks the store's editing calls, its share codes and the upgrade of set-ups saved in an older
 * form, along with the date buckets for homework. Tests that need saving declare a Folder ahead of
 * their CalendarStore, edit through the store, then read back data() or look at whether the
 * folder's file exists. Several delete that file once the store is built, so that its
 * reappearance, or continued absence, tells whether a later call saved. Environment variables, the
 * reminder backend and stored defaults are shared by the whole process, so they are set before a
 * store is built and reset between tests.
 */
#include "CalendarKit/Engine/Presets.h"
#include "CalendarKit/Store/CalendarStore.h"
#include "CalendarKit/Store/DueBucket.h"
#include "Platform/Defaults.h"
#include "StoreFixture.h"

#include <QSignalSpy>
#include <QTest>

using namespace CalendarKit;
using namespace StoreFixture;

namespace {

// HVN_FIXTURES has to be a string literal supplied by the build, because it is joined to "/store/"
// at compile time.
QString fixture(const QString &name) {
    QFile f(QStringLiteral(HVN_FIXTURES "/store/") + name);
    f.open(QIODevice::ReadOnly);
    return QString::fromUtf8(f.readAll());
}

// The preset as an old version stored it: typed classes, no period labels or placement.
SchoolSetup oldPreset() {
    // Starts from today's preset and strips what upgrade() is expected to fill in, so the upgrade
    // tests can compare the result with the same preset. The classes map is left as it is, since
    // upgrade() reads the old typed classes from there.
    SchoolSetup s = Presets::tarrowbyHigh();
    s.periodLabels.clear();
    s.placement.clear();
    s.myClasses.clear();
    s.lunchRules.clear();
    s.lunchNote.reset();
    return s;
}

} // namespace

// Qt Test runs the private slots in order and pairs each name with its _data twin for the rows.
// init() runs before every row, not just once per function.
class TstStoreEdits : public QObject {
    Q_OBJECT
    QTemporaryDir m_config;
    ReminderRecorder m_reminders;

private slots:
    void initTestCase() {
        // Whatever goes under the config home during the run lands in a temporary directory that
        // is removed with this object.
        qputenv("XDG_CONFIG_HOME", m_config.path().toLocal8Bit());
        Reminders::setBackend(&m_reminders);
    }
    void init() {
        // The backend was registered by address, so the recorder is overwritten in place: the
        // counters start again and the registered pointer stays valid.
        m_reminders = ReminderRecorder();
        // The flag outlives a single store. Left set by an earlier test, it would keep the
        // permission request from being counted in the next one.
        Platform::Defaults::remove("bqAskedNotifications");
    }

    void addHomework() {
        Folder folder;
        CalendarStore store;
        // Removed after the store is built, so a file found later can only come from the calls
        // below.
        QFile::remove(folder.file());
        // A title of nothing but white space is dropped before any effect: no entry, no save and
        // no permission request.
        store.addHomework(" \t\n ", "Math", Day("2026-10-20"));
        QVERIFY(store.data().homework.isEmpty());
        QVERIFY(!folder.exists());
        QCOMPARE(m_reminders.permissionRequests, 0);

        // The title is trimmed but the class name is kept with its blanks. No kind is passed, so
        // the store has to work out HomeworkKind::test by itself.
        store.addHomework("  Chapter 5 quiz \n", " Bio ", Day("2026-10-20"));
        const Homework hw = store.data().homework.first();
        QCOMPARE(hw.title, QStringLiteral("Chapter 5 quiz"));
        QCOMPARE(hw.className, QStringLiteral(" Bio "));
        QCOMPARE(hw.kindSaved, std::optional(HomeworkKind::test)); // stored, so a new title keeps it
        QVERIFY(!hw.externalID);
        QCOMPARE(m_reminders.permissionRequests, 1);
        QCOMPARE(Platform::Defaults::boolValue("bqAskedNotifications"), std::optional(true));

        store.addHomework("Poster", "", Day("2026-10-21"), HomeworkKind::assignment);
        QCOMPARE(store.data().homework.last().kindSaved, std::optional(HomeworkKind::assignment));
        QCOMPARE(m_reminders.permissionRequests, 1); // asked once in the life of the installation
    }

    // Open homework is sorted by due date, and entries due on the same day keep the order they
    // were added in. The one due on the 20th would lead the list, but it is done and so left out.
    void openHomeworkOrder() {
        Folder folder;
        CalendarStore store;
        store.addHomework("second due", "", Day("2026-10-22"));
        store.addHomework("first added", "", Day("2026-10-21"));
        store.addHomework("then added", "", Day("2026-10-21"));
        store.addHomework("done one", "", Day("2026-10-20"));
        // New homework is appended, so last() is the entry just added.
        store.toggle(store.data().homework.last().id);
        QStringList titles;
        for (const Homework &hw : store.openHomework())
            titles << hw.title;
        QCOMPARE(titles, QStringList({"first added", "then added", "second due"}));
    }

    void toggleAndDelete() {
        Folder folder;
        CalendarStore store;
        store.addHomework("Essay", "", Day("2026-10-20"));
        const QUuid id = store.data().homework.first().id;
        // Created after the homework is added, so the count covers the two toggles alone.
        QSignalSpy changed(&store, &CalendarStore::dataChanged);
        store.toggle(id);
        store.toggle(id);
        QCOMPARE(changed.count(), 2);
        QVERIFY(!store.data().homework.first().done);
        // With the file gone, the next calls show that an unknown id saves nothing, whether
        // deleting or toggling, while deleting a known id writes the file again.
        QFile::remove(folder.file());
        store.deleteHomework(QUuid::createUuid());
        QVERIFY(!folder.exists());
        store.toggle(QUuid::createUuid());
        QVERIFY(!folder.exists());
        store.deleteHomework(id);
        QVERIFY(store.data().homework.isEmpty());
        QVERIFY(folder.exists());
    }

    // The last three columns are the texts expected for the day in each map. An empty one stands
    // for no entry, because value() returns an empty string for a missing day.
    void setKind_data() {
        QTest::addColumn<DayKind>("kind");
        QTest::addColumn<QString>("note");
        QTest::addColumn<QString>("off");
        QTest::addColumn<QString>("shortText");
        QTest::addColumn<QString>("special");
        QTest::newRow("school clears") << DayKind::school << ""
                                       << ""
                                       << ""
                                       << "";
        QTest::newRow("off default") << DayKind::off << ""
                                     << "No school"
                                     << ""
                                     << "";
        QTest::newRow("short default") << DayKind::shortDay << ""
                                       << ""
                                       << "Short day"
                                       << "";
        QTest::newRow("special default") << DayKind::special << ""
                                         << ""
                                         << ""
                                         << "Special schedule (no regular classes)";
        // A note is stored exactly as typed, unlike a homework title.
        QTest::newRow("note untrimmed") << DayKind::off << " Snow "
                                        << " Snow "
                                        << ""
                                        << "";
    }
    void setKind() {
        QFETCH(DayKind, kind);
        QFETCH(QString, note);
        QFETCH(QString, off);
        QFETCH(QString, shortText);
        QFETCH(QString, special);
        Folder folder;
        CalendarStore store;
        const Day day("2026-10-20");
        // The day begins as a short day with an anchor. Every row therefore also checks that the
        // old "was short" text is cleared or replaced, and that the anchor survives a change of
        // kind.
        store.update([&](SchoolSetup &s) {
            s.shortDays.insert(day, "was short");
            s.anchors.insert(day, 1);
        });
        store.setKind(kind, day, note);
        const SchoolSetup &s = *store.data().setup;
        QCOMPARE(s.daysOff.value(day), off);
        QCOMPARE(s.shortDays.value(day), shortText);
        QCOMPARE(s.specialDays.value(day), special);
        QCOMPARE(s.anchors.value(day), 1);
    }

    void setClass() {
        Folder folder;
        CalendarStore store;
        store.setClass("9", [](MyClass &c) { c.name = "Robotics"; });
        QCOMPARE(store.data().setup->myClasses.value("9").name, QStringLiteral("Robotics"));
        // A name of only blanks removes the class instead of storing an empty one.
        store.setClass("9", [](MyClass &c) { c.name = "   "; });
        QVERIFY(!store.data().setup->myClasses.contains("9"));
        QFile::remove(folder.file());
        // An edit that leaves a new class unnamed neither adds the key nor saves.
        store.setClass("10", [](MyClass &) {});
        QVERIFY(!store.data().setup->myClasses.contains("10"));
        QVERIFY(!folder.exists());
    }

    void noSetupNoEdits() {
        Folder folder;
        // Must be set before the store is built, so that it starts without a set-up. The edits
        // then return without running their callbacks.
        qputenv("BQ_BLANK", "1");
        CalendarStore store;
        bool ran = false;
        store.update([&](SchoolSetup &) { ran = true; });
        store.setClass("1", [&](MyClass &) { ran = true; });
        store.setKind(DayKind::off, Day("2026-10-20"), "");
        QVERIFY(!ran);
        // Nothing was deleted beforehand, so building the blank store must not have left a file
        // either.
        QVERIFY(!folder.exists());
        // The expected date means that the store takes 2026-10-14 as today, the same day
        // dueBuckets passes in explicitly.
        QCOMPARE(store.suggestedDue("Math"), Day("2026-10-15")); // no engine: tomorrow
        QCOMPARE(store.setupCode(true), std::nullopt);
        // The variable belongs to the whole process, and stores in later tests would start blank
        // too.
        qunsetenv("BQ_BLANK");
    }

    void dueBuckets_data() {
        QTest::addColumn<QString>("due");
        QTest::addColumn<DueBucket>("bucket");
        // Counted from 2026-10-14: one day ahead is tomorrow, two to seven days are the week, and
        // eight or more are upcoming. The rows sit on both sides of each limit.
        QTest::newRow("yesterday") << "2026-10-13" << DueBucket::overdue;
        QTest::newRow("today") << "2026-10-14" << DueBucket::today;
        QTest::newRow("tomorrow") << "2026-10-15" << DueBucket::tomorrow;
        QTest::newRow("in 2") << "2026-10-16" << DueBucket::week;
        QTest::newRow("in 7") << "2026-10-21" << DueBucket::week;
        QTest::newRow("in 8") << "2026-10-22" << DueBucket::upcoming;
        // 2 November is 19 days ahead, past the autumn clock changes in both Europe and the United
        // States.
        QTest::newRow("across DST") << "2026-11-02" << DueBucket::upcoming;
    }
    void dueBuckets() {
        QFETCH(QString, due);
        QFETCH(DueBucket, bucket);
        QCOMPARE(dueBucket(Day(due), Day("2026-10-14")), bucket);
        // Each bucket survives the trip to its number and back, and a number outside the range
        // gives no bucket rather than a nearby one.
        QCOMPARE(dueBucketFromRaw(int(bucket)), std::optional(bucket));
        QCOMPARE(dueBucketFromRaw(5), std::nullopt);
        // Tab names are matched with their exact case.
        QVERIFY(!calTabFromString("today"));
        QVERIFY(calTabFromString("Today") == CalTab::today);
    }

    void shareCodeRoundTrip() {
        Folder folder;
        CalendarStore store;
        store.setClass("1", [](MyClass &c) { c.name = "Geometry"; });
        // With true the code carries the user's classes, so decoding gives back an equal set-up;
        // with false they are left out. White space around a code is accepted, though refusedCodes
        // shows that it isn't inside one.
        const QString with = *store.setupCode(true);
        QVERIFY(with.startsWith("BELLQUILL1:"));
        QCOMPARE(CalendarStore::decode(with), store.data().setup);
        QCOMPARE(CalendarStore::decode("  \n" + with + "\t\n"), store.data().setup);
        const QString without = *store.setupCode(false);
        QVERIFY(CalendarStore::decode(without)->myClasses.isEmpty());
    }

    void refusedCodes_data() {
        QTest::addColumn<QString>("code");
        // Trimmed so that the "=" added below directly follows the payload. The prefix
        // "BELLQUILL1:" is 11 characters long, hence mid(11) for the base64 alone.
        const QString good = fixture("python-code.txt").trimmed();
        QTest::newRow("broken over two lines") << good.left(40) + "\n" + good.mid(40);
        QTest::newRow("blank inside") << good.left(40) + " " + good.mid(40);
        QTest::newRow("lower-case prefix") << "bellquill1:" + good.mid(11);
        QTest::newRow("base64 alone") << good.mid(11);
        QTest::newRow("bad padding") << good + "=";
        // Cuts the decoded bytes to 40 and encodes them again. The base64 is well formed, so the
        // refusal has to come from the shortened stream inside.
        QTest::newRow("truncated stream")
            << "BELLQUILL1:" +
                   QString::fromLatin1(QByteArray::fromBase64(good.mid(11).toLatin1()).left(40).toBase64());
        QTest::newRow("no firstDay") << fixture("no-firstday-code.txt");
        QTest::newRow("zip bomb") << fixture("bomb-code.txt");
        QTest::newRow("empty") << "";
    }
    void refusedCodes() {
        QFETCH(QString, code);
        QCOMPARE(CalendarStore::decode(code), std::nullopt);
        Folder folder;
        CalendarStore store;
        // A copy, so it can show that a refused code leaves all of the store's data unchanged.
        const AppData before = store.data();
        QVERIFY(!store.use(code));
        QCOMPARE(store.data(), before);
    }

    void independentEncoder() {
        // Made by Python's zlib: the set-up reads tolerantly, unknown keys ignored.
        const auto setup = CalendarStore::decode(fixture("python-code.txt"));
        QVERIFY(setup);
        const QJsonDocument doc = QJsonDocument::fromJson(fixture("python-code.json").toUtf8());
        // Both sides go through the same JSON reader, so a field it dropped would be missing from
        // both. The literal values that follow catch that.
        QCOMPARE(*setup, fromJson<SchoolSetup>(doc.object()));
        QCOMPARE(setup->schoolName, QStringLiteral("Fixture High"));
        QCOMPARE(setup->classes.value("0|Period 1"), QStringLiteral("Geometry"));
        QCOMPARE(setup->schedules.first().periods[1].lunches->first().name, QStringLiteral("First Lunch"));
    }

    void useCode() {
        Folder folder;
        CalendarStore store;
        store.setClass("1", [](MyClass &c) { c.name = "Geometry"; });
        store.addHomework("Essay", "", Day("2026-10-20"));
        const AppData before = store.data();

        // A code without classes keeps the user's own classes.
        QVERIFY(store.use(fixture("python-code.txt")));
        QCOMPARE(store.data().setup->schoolName, QStringLiteral("Fixture High"));
        QCOMPARE(store.data().setup->classes.value("0|Period 1"), QStringLiteral("Geometry"));
        QCOMPARE(store.data().setup->myClasses, before.setup->myClasses);
        QCOMPARE(store.data().homework, before.homework);
        QCOMPARE(store.data().settings, before.settings);

        // A code with classes replaces them.
        SchoolSetup other = *before.setup;
        // Differs from the stored classes in key as well as name. "1" with Geometry must be gone
        // afterwards, which tells replacing from merging.
        other.myClasses = {{"2", MyClass{.name = "Band"}}};
        // This second store only turns the altered set-up into a code; the store under test sees
        // nothing but that code.
        CalendarStore scratch(CalendarStore::Persistence::scratch);
        scratch.setData([&] {
            AppData d;
            d.setup = other;
            return d;
        }());
        QVERIFY(store.use(*scratch.setupCode(true)));
        QCOMPARE(store.data().setup->myClasses, other.myClasses);
    }

    void useCodeWithoutSetup() {
        Folder folder;
        qputenv("BQ_BLANK", "1");
        CalendarStore store;
        // Needed only while the store is built. use() must then supply both the set-up and an
        // engine, with no earlier set-up to take classes from.
        qunsetenv("BQ_BLANK");
        QVERIFY(store.use(fixture("python-code.txt")));
        QVERIFY(store.data().setup);
        QVERIFY(store.engine());
    }

    void upgradeOldPreset() {
        SchoolSetup s = oldPreset();
        // Old keys are "day|period", while myClasses is keyed by the class's own label. Day 0's
        // First Block becomes class 1 and its Third Block class 5; day 1's Second Block and day
        // 3's First Block both belong to class 4.
        s.classes.insert("0|First Block", "Geometry");
        s.classes.insert("0|Third Block", "Bio Mini / Speech");
        s.classes.insert("1|Second Block", "Study Hall / Study Hall");
        s.classes.insert("3|First Block", "Bio Mini / Flight");
        CalendarStore::upgrade(s);
        QCOMPARE(s.periodLabels, Presets::tarrowbyHigh().periodLabels);
        QCOMPARE(s.placement, Presets::tarrowbyHigh().placement);

        const MyClass one = s.myClasses.value("1");
        QCOMPARE(one.name, QStringLiteral("Geometry"));
        // One plain entry serves for every day, so no separate days are stored.
        QVERIFY(!one.days);
        const MyClass five = s.myClasses.value("5");
        // Text with a single " / " is split into two minis: "Bio Mini / Speech" gives the name Bio
        // Mini and the second mini Speech.
        QCOMPARE(five.everyDay(), (ClassSlot{.name = "Bio Mini", .minis = true, .secondMini = "Speech"}));
        const MyClass four = s.myClasses.value("4");
        // The two entries for class 4 differ, so each is kept under its own day. Equal halves, as
        // in "Study Hall / Study Hall", still count as two minis.
        QVERIFY(four.days);
        QCOMPARE(four.days->value("3"),
                 (ClassSlot{.name = "Bio Mini", .minis = true, .secondMini = "Flight"}));
        QCOMPARE(four.days->value("1"),
                 (ClassSlot{.name = "Study Hall", .minis = true, .secondMini = "Study Hall"}));
        // With separate days, everyDay() gives day 1's slot here, not day 3's.
        QCOMPARE(four.everyDay(), four.days->value("1"));
    }

    // An upgrade needs the exact school name and missing period labels. The first two rows miss
    // the name by letter case or a trailing blank; the third has the name but already has labels.
    void upgradeLeavesAlone_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("hasLabels");
        QTest::newRow("other case") << "Tarrowby high school" << false;
        QTest::newRow("trailing blank") << "Tarrowby High School " << false;
        QTest::newRow("labels already") << "Tarrowby High School" << true;
    }
    void upgradeLeavesAlone() {
        QFETCH(QString, name);
        QFETCH(bool, hasLabels);
        SchoolSetup s = hasLabels ? Presets::tarrowbyHigh() : oldPreset();
        s.schoolName = name;
        // Emptied so the comparison would notice if upgrade() filled in classes for a set-up that
        // already has labels.
        if (hasLabels) s.myClasses.clear();
        const SchoolSetup before = s;
        CalendarStore::upgrade(s);
        QCOMPARE(s, before);
    }

    void upgradeDetails() {
        SchoolSetup s = oldPreset();
        // A class already under the new key wins, so the old "Geometry" text for the same class is
        // ignored.
        s.myClasses.insert("1", MyClass{.name = "Kept"});
        s.classes.insert("0|First Block", "Geometry");
        // Three parts are not a pair of minis, so the whole text becomes the name.
        s.classes.insert("0|Third Block", "A / B / C");
        CalendarStore::upgrade(s);
        QCOMPARE(s.myClasses.value("1").name, QStringLiteral("Kept"));
        QCOMPARE(s.myClasses.value("5").everyDay(), (ClassSlot{.name = "A / B / C"}));
        QVERIFY(s.lunchNote.has_value());
        QVERIFY(!s.lunchRules.isEmpty());

        // Without typed classes to convert, the labels are still filled in but no classes are made
        // up.
        SchoolSetup empty = oldPreset();
        CalendarStore::upgrade(empty);
        QVERIFY(empty.myClasses.isEmpty());
        QVERIFY(!empty.periodLabels.isEmpty());
    }
};

// Runs with a QCoreApplication, so no display is needed. The moc include after it is required
// because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TstStoreEdits)
#include "tst_store_edits.moc"
