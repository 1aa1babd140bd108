// What a calendar does to the store's feed state and homework, without the network: the link
// check, the three day tables, the kept and cleared fields, the import switch. The keychain runs in
// its in-memory sandbox here; the real keyring is in tst_feed. New York time, pinned to
// Wednesday 2 December 2026 (see feed.cmake).
#include "CalendarKit/CalendarFeed/CalendarFeed.h"
#include "CalendarKit/CalendarFeed/FeedLink.h"
#include "CalendarKit/Engine/Clock.h"
#include "CalendarKit/Store/CalendarStore.h"
#include "Platform/AwaitTask.h"
#include "Platform/Sandbox.h"
#include "Platform/Wake.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>

using namespace CalendarKit;

namespace {

// Reads a whole fixture as UTF-8. A missing file ends the run through qFatal, because this is also
// called while data rows are being built, where an empty text would pass for an empty calendar.
QString fixture(const QString &name) {
    QFile f(QStringLiteral(HVN_FIXTURES "/feed/") + name);
    if (!f.open(QIODevice::ReadOnly)) qFatal("missing fixture %s", qPrintable(name));
    return QString::fromUtf8(f.readAll());
}

// An all-day event from start to end (exclusive, "" for none), or a timed one when time is given.
QString vevent(const QString &title, const QString &start, const QString &end = {},
               const QString &time = {}) {
    // Lines end in CRLF, as iCalendar requires. The title goes in raw, so one with a comma,
    // semicolon or backslash would have to arrive already escaped.
    QString e = "BEGIN:VEVENT\r\nSUMMARY:" + title + "\r\n";
    if (time.isEmpty()) {
        e += "DTSTART;VALUE=DATE:" + start + "\r\n";
        // DTEND names the first day after the event: 20261221 to 20261223 covers the 21st and
        // 22nd. Without it, an all-day event lasts one day.
        if (!end.isEmpty()) e += "DTEND;VALUE=DATE:" + end + "\r\n";
    } else {
        // The end argument is ignored for a timed event. Start 20261211 with time 060000 gives
        // 20261211T060000 in New York time.
        e += "DTSTART;TZID=America/New_York:" + start + "T" + time + "\r\n";
    }
    return e + "END:VEVENT\r\n";
}

// The events are joined with nothing between them because each brings its own line endings. Raw,
// broken event text can be mixed in the same way.
QString calendar(const QStringList &events) {
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\n" + events.join(QString()) + "END:VCALENDAR\r\n";
}

// Flattens a day table into one line so that a data row can state it as text. The map's key order
// decides the sequence, not the order of insertion, and an empty table gives an empty string.
QString table(const QMap<Day, QString> &t) {
    QStringList out;
    for (auto it = t.cbegin(); it != t.cend(); ++it)
        out << it.key().key + '=' + it.value();
    return out.join(", ");
}

// The socket path doesn't exist, so the connection never opens and the tests need no system bus.
QDBusConnection noBus() {
    return QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/hvn-no-bus"),
                                         QStringLiteral("no-bus"));
}

} // namespace

class TstFeedState : public QObject {
    Q_OBJECT
    QTemporaryDir m_home;
    // Replaced before every test function and data row, which also deletes the previous directory,
    // so no row sees files left by another.
    std::unique_ptr<QTemporaryDir> m_data;
    // Handed by reference to every feed that make() builds, so it has to outlive them. The feeds
    // live in local Setup values and are gone before this is.
    std::unique_ptr<Platform::Wake> m_wake;

    // Members are destroyed in reverse order, so the feed goes before the store whose pointer
    // start() gave it. Swapping the two would leave the feed holding a dead store for a moment.
    struct Setup {
        std::unique_ptr<CalendarStore> store;
        std::unique_ptr<CalendarFeed> feed;
    };
    // Seeds the store before the feed exists and leaves the feed unstarted. Tests call start()
    // themselves, since one of them checks what happens without it.
    Setup make(std::optional<FeedState> feedState = std::nullopt) {
        Setup s;
        s.store = std::make_unique<CalendarStore>(CalendarStore::Persistence::scratch);
        if (feedState) s.store->edit([&](AppData &d) { d.feed = feedState; });
        s.feed = std::make_unique<CalendarFeed>(*m_wake);
        return s;
    }

private slots:
    // The environment and the sandbox switch are set before the first Wake, store or feed is
    // built, so none of them is created under the user's real settings.
    void initTestCase() {
        qputenv("XDG_CONFIG_HOME", m_home.path().toLocal8Bit());
        qputenv("BQ_BLANK", "1");
        Platform::Sandbox::setOn(true);
        m_wake = std::make_unique<Platform::Wake>(noBus());
        // A failure here skips all the tests. The import test depends on this date, as it decides
        // which assignments are too old to add.
        QCOMPARE(Day::today().key, QStringLiteral("2026-12-02"));
    }
    void init() {
        m_data = std::make_unique<QTemporaryDir>();
        qputenv("BQ_DATA_DIR", m_data->path().toLocal8Bit());
    }

    void normalize_data() {
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("link"); // empty: refused
        // The outer blanks and newline are dropped and webcal becomes https, while the capitals in
        // the path stay, since paths are case-sensitive.
        QTest::newRow("webcal with blanks") << "  webcal://school.example/ical/ABC.ics \n"
                                            << "https://school.example/ical/ABC.ics";
        QTest::newRow("WEBCAL") << "WEBCAL://school.example/ical/Feed.ics"
                                << "https://school.example/ical/Feed.ics";
        QTest::newRow("https") << "https://school.example/ical/x.ics?key=Ab12"
                               << "https://school.example/ical/x.ics?key=Ab12";
        QTest::newRow("HTTPS") << "HTTPS://school.example/x"
                               << "https://school.example/x";
        // Plain http is refused, not upgraded, although webcal is turned into https.
        QTest::newRow("http") << "http://school.example/ical/ABC.ics"
                              << "";
        QTest::newRow("a word") << "calendar"
                                << "";
        QTest::newRow("no host") << "https:///ical/ABC.ics"
                                 << "";
        QTest::newRow("scheme only") << "https://"
                                     << "";
        // With a single slash, school.example is part of the path and the URL has no host.
        QTest::newRow("webcal with one slash") << "webcal:/school.example/x"
                                               << "";
        QTest::newRow("other scheme") << "ftp://school.example/x"
                                      << "";
        QTest::newRow("blank inside") << "https://school.example/my calendar.ics"
                                      << "";
        QTest::newRow("empty") << ""
                               << "";
    }
    void normalize() {
        QFETCH(QString, pasted);
        QFETCH(QString, link);
        const std::optional<QUrl> url = FeedLink::normalize(pasted);
        // A refused link becomes a null QString, which equals the empty text in the row. The fully
        // encoded form is compared so that a change in escaping shows up.
        QCOMPARE(url ? url->toString(QUrl::FullyEncoded) : QString(), link);
    }

    void dayTables_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("daysOff");
        QTest::addColumn<QString>("shortDays");
        QTest::addColumn<QString>("delays");
        QTest::newRow("snow day on a Tuesday")
            << calendar({vevent("No School - Snow Day", "20261208")}) << "2026-12-08=No School - Snow Day"
            << ""
            << "";
        // 12 December 2026 is a Saturday, so the closing leaves no entry.
        QTest::newRow("snow day on a Saturday")
            << calendar({vevent("No School - Snow Day", "20261212")}) << ""
            << ""
            << "";
        QTest::newRow("recess, end exclusive") << calendar({vevent("Winter Recess", "20261221", "20261223")})
                                               << "2026-12-21=Winter Recess, 2026-12-22=Winter Recess"
                                               << ""
                                               << "";
        // The 18th is a Friday and the end is exclusive, so the event spans the 18th to the 21st.
        // The weekend of the 19th and 20th drops out, leaving Friday and Monday.
        QTest::newRow("break over a weekend") << calendar({vevent("Holiday Break", "20261218", "20261222")})
                                              << "2026-12-18=Holiday Break, 2026-12-21=Holiday Break"
                                              << ""
                                              << "";
        // The delays table holds a uniform text built from the length of the delay, where the
        // other two tables keep the event's title.
        QTest::newRow("delayed opening") << calendar({vevent("2 Hour Delayed Opening", "20261211")}) << ""
                                         << ""
                                         << "2026-12-11=2-hour delay";
        // The number may be a word, and a delay counts even when the event has a time of day,
        // unlike a closing.
        QTest::newRow("timed delay") << calendar({vevent("One hour delay", "20261211", "", "060000")}) << ""
                                     << ""
                                     << "2026-12-11=1-hour delay";
        QTest::newRow("early dismissal") << calendar({vevent("Early Dismissal", "20261216")}) << ""
                                         << "2026-12-16=Early Dismissal"
                                         << "";
        // Both events fall on one day in the same table, and the one further down the calendar
        // replaces the first.
        QTest::newRow("later event wins the day")
            << calendar({vevent("Snow Day", "20261208"), vevent("School Closed - Ice", "20261208")})
            << "2026-12-08=School Closed - Ice"
            << ""
            << "";
        QTest::newRow("one day in two tables")
            << calendar({vevent("Snow Day", "20261208"), vevent("Early Dismissal", "20261208")})
            << "2026-12-08=Snow Day"
            << "2026-12-08=Early Dismissal"
            << "";
        QTest::newRow("timed closing means nothing")
            << calendar({vevent("School Closed", "20261208", "", "080000")}) << ""
            << ""
            << "";
        // Three kinds of damage: a malformed date, an event that never ends before the next
        // begins, and an unclosed quote. The good event right after each unfinished one must still
        // be read, so the 10th and 16th appear and the 9th doesn't.
        QTest::newRow("a broken event spoils nothing")
            << calendar({"BEGIN:VEVENT\r\nSUMMARY:No School\r\nDTSTART;VALUE=DATE:2026-1\r\nEND:VEVENT\r\n",
                         "BEGIN:VEVENT\r\nSUMMARY:Snow Day\r\nDTSTART;VALUE=DATE:20261209\r\n",
                         vevent("Snow Day", "20261210"), "BEGIN:VEVENT\r\nSUMMARY;X=\"unclosed:Snow Day\r\n",
                         vevent("Early Dismissal", "20261216")})
            << "2026-12-10=Snow Day"
            << "2026-12-16=Early Dismissal"
            << "";
        // This export also holds the assignments that importSwitch counts. None of them may show
        // up as a day here.
        QTest::newRow("school export") << fixture("schoology.ics")
                                       << "2026-12-08=No School - Snow Day, 2026-12-21=Winter Recess, "
                                          "2026-12-22=Winter Recess"
                                       << "2026-12-16=Early Dismissal"
                                       << "2026-12-11=2-hour delay";
    }
    void dayTables() {
        QFETCH(QString, text);
        QFETCH(QString, daysOff);
        QFETCH(QString, shortDays);
        QFETCH(QString, delays);
        Setup s = make();
        // The store has to be attached before apply(), which otherwise writes nothing and leaves
        // no feed state to read below.
        s.feed->start(s.store.get());
        s.feed->apply(text);
        const FeedState feed = s.store->data().feed.value();
        QCOMPARE(table(feed.daysOff), daysOff);
        QCOMPARE(table(feed.shortDays), shortDays);
        QCOMPARE(table(feed.delays), delays);
    }

    // Separates what a sync replaces (the three day tables, the sync time, the problem) from what
    // belongs to the user or to earlier imports and must survive (the switch, the ignored days,
    // the imported IDs).
    void applyRebuildsAndKeeps() {
        FeedState old;
        old.lastSync = Clock::now().addDays(-3);
        old.lastProblem = CalendarFeed::cantReach;
        old.useForDays = false;
        // The same day is in the new calendar. It must end up in both daysOff and ignored, so
        // apply() doesn't filter ignored days out of the table.
        old.ignored = {Day("2026-12-21")};
        // These three days are absent from the new calendar, so merging into the old tables
        // instead of rebuilding them would leave them behind.
        old.daysOff.insert(Day("2026-11-30"), "Gone from the calendar");
        old.shortDays.insert(Day("2026-11-30"), "Gone too");
        old.delays.insert(Day("2026-12-01"), "2-hour delay");
        old.importedIDs = {"kept-id"};
        Setup s = make(old);
        s.feed->start(s.store.get());
        int changes = 0;
        // Connected after the seeding and start(), so that the count covers apply() alone.
        connect(s.store.get(), &CalendarStore::dataChanged, this, [&] { ++changes; });
        const QDateTime before = Clock::now();
        s.feed->apply(calendar({vevent("Winter Recess", "20261221", "20261222")}));
        const FeedState feed = s.store->data().feed.value();
        // The sync time must lie between the moment before apply() and now, which rules out the
        // seeded value of three days ago.
        QVERIFY(feed.lastSync && *feed.lastSync >= before && *feed.lastSync <= Clock::now());
        QCOMPARE(feed.lastProblem, std::nullopt);
        QCOMPARE(table(feed.daysOff), QStringLiteral("2026-12-21=Winter Recess"));
        QVERIFY(feed.shortDays.isEmpty() && feed.delays.isEmpty());
        QCOMPARE(feed.useForDays, false);
        QCOMPARE(feed.ignored, QList<Day>{Day("2026-12-21")});
        QCOMPARE(feed.importedIDs, QStringList{"kept-id"});
        QCOMPARE(feed.assignmentsSeen, 0);
        // The homework (unchanged) and then the feed state: one real change.
        QCOMPARE(changes, 1);
    }

    void importSwitch_data() {
        QTest::addColumn<bool>("addAssignments");
        QTest::newRow("on") << true;
        QTest::newRow("off") << false;
    }
    // Assignments are counted whether or not the switch is on, but homework and imported IDs
    // change only when it is on.
    void importSwitch() {
        QFETCH(bool, addAssignments);
        FeedState start;
        start.addAssignments = addAssignments;
        start.importedIDs = {"earlier"};
        Setup s = make(start);
        SchoolSetup school;
        school.classes.insert("0|Period 1", "Biology Honors");
        s.store->edit([&](AppData &d) {
            d.setup = school;
            d.homework = {Homework{.title = "Typed by hand", .due = Day("2026-12-04")}};
        });
        s.feed->start(s.store.get());
        s.feed->apply(fixture("schoology.ics"));
        const AppData &data = s.store->data();
        // Past and coming assignments alike, imported or not.
        QCOMPARE(data.feed->assignmentsSeen, 3);
        if (!addAssignments) {
            // With the switch off, the hand-typed item and the earlier ID are all there is, even
            // though three assignments were seen.
            QCOMPARE(data.homework.size(), 1);
            QCOMPARE(data.feed->importedIDs, QStringList{"earlier"});
            return;
        }
        // The test corrections were due in November, more than a week ago.
        QCOMPARE(data.homework.size(), 3);
        // Index 0 is still the hand-typed item, as imports are appended after it. One typed item
        // plus two of the three assignments seen makes three.
        const Homework &bio = data.homework[1];
        QCOMPARE(bio.title, QStringLiteral("Biology Honors worksheet: cell organelles"));
        QCOMPARE(bio.className, QStringLiteral("Biology Honors"));
        QCOMPARE(bio.due, Day("2026-12-07"));
        QCOMPARE(bio.externalID, QStringLiteral("sgy-assignment-812@schoology.com"));
        const Homework &quiz = data.homework[2];
        // This ID is a title and a date joined by a bar, where the worksheet above has a UID-style
        // one. Both forms must stay the same between syncs, or the second apply() below would add
        // the items again.
        QCOMPARE(quiz.externalID, QStringLiteral("Quiz|2026-12-03"));
        QCOMPARE(toString(quiz.kind()), toString(HomeworkKind::test));
        QCOMPARE(data.feed->importedIDs,
                 (QStringList{"earlier", "sgy-assignment-812@schoology.com", "Quiz|2026-12-03"}));

        // The next sync of the same calendar adds nothing and writes nothing new.
        int changes = 0;
        connect(s.store.get(), &CalendarStore::dataChanged, this, [&] { ++changes; });
        // A copy, so the comparison after the second apply() is against the old list and not the
        // live one.
        const QList<Homework> before = data.homework;
        QTest::qWait(5); // so the new lastSync differs
        s.feed->apply(fixture("schoology.ics"));
        QCOMPARE(s.store->data().homework, before);
        QCOMPARE(changes, 1); // lastSync moved
    }

    // start() is never called, so the feed has no store to write to. Both apply() and disconnect()
    // must still finish and leave the data untouched.
    void withoutStoreNothingIsWritten() {
        Setup s = make();
        s.feed->apply(fixture("schoology.ics"));
        awaitTask(s.feed->disconnect());
        QCOMPARE(s.store->data().feed, std::nullopt);
        QVERIFY(s.store->data().homework.isEmpty());
    }

    void disconnectDropsTheFeedStateOnly() {
        FeedState state;
        state.daysOff.insert(Day("2026-12-08"), "Snow Day");
        state.importedIDs = {"a"};
        Setup s = make(state);
        s.store->edit(
            [](AppData &d) { d.homework = {Homework{.title = "Keep me", .due = Day("2026-12-04")}}; });
        s.feed->start(s.store.get());
        // A closed port on this machine: whatever sync the link starts never leaves it.
        awaitTask(FeedLink::set(QStringLiteral("https://127.0.0.1:1/ical/1.ics")));
        QVERIFY(awaitTask(s.feed->checkConnected()));
        QVERIFY(s.feed->isConnected());
        awaitTask(s.feed->disconnect());
        QVERIFY(!s.feed->isConnected());
        // Asking again after disconnect() shows that the saved link is gone too, not just the
        // connected state.
        QVERIFY(!awaitTask(s.feed->checkConnected()));
        QCOMPARE(s.store->data().feed, std::nullopt);
        QCOMPARE(s.store->data().homework.size(), 1);
    }
};

int main(int argc, char **argv) {
    // Has to come before any output. Line buffering gets finished lines out even when stdout is a
    // pipe and qFatal aborts the run.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    // The awaited tasks and qWait need an event loop, and no widgets are used, so the core
    // application is enough.
    QCoreApplication app(argc, argv);
    TstFeedState t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_feed_state.moc"
