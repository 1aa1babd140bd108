// The assignment import on its own: new items, moved events, finished and deleted work, the
// cut-off, the class guess and the remembered ids. Runs in New York time (see feed.cmake).
#include "CalendarKit/CalendarFeed/AssignmentImport.h"

#include <QTest>
#include <cstdio>

using namespace CalendarKit;

namespace {

// A fixed Wednesday that is handed to each import, so the cut-off and the due days don't depend on
// the date of the machine.
const Day today("2026-12-02");

// An assignment starting at 15:00 New York time on the day that many days from today.
CalendarEvent work(const QString &uid, const QString &title, int dayOffset, const QString &notes = {}) {
    // Built as local time and then converted, as a feed would give it: 15:00 in New York in
    // December is 20:00 UTC, still the same date. The import has to turn it back into a local day.
    const QDateTime start(today.adding(dayOffset).calendarDate().value(), QTime(15, 0));
    return CalendarEvent{.uid = uid, .title = title, .notes = notes, .start = start.toUTC()};
}

// An item as an earlier import would have left it. The externalID is what ties it to an event: the
// uid, or "title|day" for an event without one.
Homework item(const QString &externalID, const QString &title, int dayOffset, bool done = false) {
    return Homework{.title = title, .due = today.adding(dayOffset), .done = done, .externalID = externalID};
}

// "title@due" (plus "✓" when done) of each item, in list order.
QStringList summary(const QList<Homework> &homework) {
    // Puts what matters about an item into one string, so a failed comparison shows readable text:
    // "Lab report@2026-12-07" for work due in five days.
    QStringList out;
    for (const Homework &h : homework)
        out << h.title + '@' + h.due.key + (h.done ? "✓" : "");
    return out;
}

// An unset kind gets a text of its own, so a failure tells "not stored" apart from a wrong kind.
QString kindText(const std::optional<HomeworkKind> &kind) {
    return kind ? toString(*kind) : QStringLiteral("(follows the title)");
}

QString dueIn(int dayOffset) {
    return today.adding(dayOffset).key;
}

} // namespace

class TstAssignments : public QObject {
    Q_OBJECT
private slots:
    // The first two rows pin both sides of the limit: with today at 2026-12-02, work of 11-25
    // still comes in and work of 11-24 doesn't. The last row, 300 days ahead, shows that there is
    // no such limit for coming work.
    void cutOff_data() {
        QTest::addColumn<int>("dayOffset");
        QTest::addColumn<bool>("imported");
        QTest::newRow("8 days ago") << -8 << false;
        QTest::newRow("7 days ago") << -7 << true;
        QTest::newRow("today") << 0 << true;
        QTest::newRow("tomorrow") << 1 << true;
        QTest::newRow("next year") << 300 << true;
    }
    void cutOff() {
        QFETCH(int, dayOffset);
        QFETCH(bool, imported);
        FeedState feed;
        // Taken before the run, so the item's added time can be held between this moment and the
        // one after it without a fixed clock.
        const QDateTime before = QDateTime::currentDateTimeUtc();
        const QList<Homework> out =
            AssignmentImport::run({work("u1", "Essay draft", dayOffset)}, feed, {}, std::nullopt, today);
        QCOMPARE(out.size(), imported ? 1 : 0);
        // Work that is too old isn't remembered either, so its id takes up no room in the list.
        QCOMPARE(feed.importedIDs, imported ? QStringList{"u1"} : QStringList());
        // Without an import the list is empty, and first() below must not be called on it.
        if (!imported) return;
        const Homework &h = out.first();
        QCOMPARE(h.title, QStringLiteral("Essay draft"));
        QCOMPARE(h.due.key, dueIn(dayOffset));
        QCOMPARE(h.done, false);
        QVERIFY(h.added >= before && h.added <= QDateTime::currentDateTimeUtc());
        QCOMPARE(h.externalID, QStringLiteral("u1"));
        QCOMPARE(kindText(h.kindSaved), QStringLiteral("project")); // "essay" reads as a project
        QCOMPARE(h.className, QString());
    }

    // Each row gives the items and remembered ids from before, the events of the feed and the list
    // expected afterwards. An id that is remembered without an item stands for work the student
    // deleted.
    void existingItems_data() {
        QTest::addColumn<QList<Homework>>("before");
        QTest::addColumn<QStringList>("remembered");
        QTest::addColumn<QList<CalendarEvent>>("events");
        QTest::addColumn<QStringList>("after");
        const QList<Homework> open{item("u1", "Lab report", 2)};
        QTest::newRow("event with a uid moves its item")
            << open << QStringList{"u1"} << QList{work("u1", "Lab report", 5)}
            << QStringList{"Lab report@" + dueIn(5)};
        QTest::newRow("done item keeps its day")
            << QList{item("u1", "Lab report", 2, true)} << QStringList{"u1"}
            << QList{work("u1", "Lab report", 5)} << QStringList{"Lab report@" + dueIn(2) + "✓"};
        // The cut-off applies to new work only. An open item follows its event to 30 days ago,
        // where a new event would have been left out.
        QTest::newRow("moves even far into the past")
            << open << QStringList{"u1"} << QList{work("u1", "Lab report", -30)}
            << QStringList{"Lab report@" + dueIn(-30)};
        QTest::newRow("renaming doesn't rename the item")
            << open << QStringList{"u1"} << QList{work("u1", "Lab report (revised)", 2)}
            << QStringList{"Lab report@" + dueIn(2)};
        // The id is made from title and day, so "Quiz|2026-12-04" and "Quiz|2026-12-06" are two
        // different pieces of work. The old item stays, as nothing ties the moved event to it.
        QTest::newRow("without a uid a moved event is a new item")
            << QList{item("Quiz|" + dueIn(2), "Quiz", 2)} << QStringList{"Quiz|" + dueIn(2)}
            << QList{work("", "Quiz", 4)} << QStringList{"Quiz@" + dueIn(2), "Quiz@" + dueIn(4)};
        QTest::newRow("deleted item is not brought back")
            << QList<Homework>() << QStringList{"u1"} << QList{work("u1", "Lab report", 2)} << QStringList();
        // Both events come to the same id, "Quiz|2026-12-03", so the second finds the item of the
        // first and adds nothing.
        QTest::newRow("two events, no uid, same title and day")
            << QList<Homework>() << QStringList() << QList{work("", "Quiz", 1), work("", "Quiz", 1)}
            << QStringList{"Quiz@" + dueIn(1)};
        QTest::newRow("two events, no uid, same title, other days")
            << QList<Homework>() << QStringList() << QList{work("", "Quiz", 1), work("", "Quiz", 3)}
            << QStringList{"Quiz@" + dueIn(1), "Quiz@" + dueIn(3)};
        // The first event makes the item and the second moves it within the same run, so events
        // must also be matched against items that were just added.
        QTest::newRow("same uid twice: the item follows the later event")
            << QList<Homework>() << QStringList()
            << QList{work("u1", "Lab report", 1), work("u1", "Lab report", 3)}
            << QStringList{"Lab report@" + dueIn(3)};
        // Homework typed by hand has no externalID. Equal title and day aren't enough for a match,
        // so the list ends up with both.
        QTest::newRow("typed homework is never matched")
            << QList{Homework{.title = "Lab report", .due = today.adding(2)}} << QStringList()
            << QList{work("", "Lab report", 2)}
            << QStringList{"Lab report@" + dueIn(2), "Lab report@" + dueIn(2)};
        QTest::newRow("event without a start is skipped")
            << QList<Homework>() << QStringList() << QList{CalendarEvent{.uid = "u9", .title = "Unscheduled"}}
            << QStringList();
    }
    void existingItems() {
        QFETCH(QList<Homework>, before);
        QFETCH(QStringList, remembered);
        QFETCH(QList<CalendarEvent>, events);
        QFETCH(QStringList, after);
        FeedState feed;
        feed.importedIDs = remembered;
        const QList<Homework> out = AssignmentImport::run(events, feed, before, std::nullopt, today);
        QCOMPARE(summary(out), after);
        // Items that were there stay first, in their order, with their ids.
        for (qsizetype i = 0; i < before.size(); ++i)
            QCOMPARE(out[i].id, before[i].id);
    }

    // The columns give the stored fields of one fresh import. The externalID is checked too, since
    // later runs find the item by it.
    void newItems_data() {
        QTest::addColumn<CalendarEvent>("event");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("due");
        QTest::addColumn<QString>("externalID");
        QTest::addColumn<HomeworkKind>("kind");
        QTest::newRow("untitled") << work("u1", "", 1) << "Schoology assignment" << dueIn(1) << "u1"
                                  << HomeworkKind::assignment;
        QTest::newRow("test word") << work("u2", "Unit 4 test", 1) << "Unit 4 test" << dueIn(1) << "u2"
                                   << HomeworkKind::test;
        QTest::newRow("id from title and day") << work("", "Worksheet 3", 2) << "Worksheet 3" << dueIn(2)
                                               << "Worksheet 3|" + dueIn(2) << HomeworkKind::assignment;
        // 04:59 UTC on 4 December is 23:59 on 3 December in New York. The due day and the day
        // inside the id must both be the local one, or the item would show a day late.
        QTest::newRow("UTC start, New York due day")
            << CalendarEvent{.title = "Late quiz",
                             .start = QDateTime(QDate(2026, 12, 4), QTime(4, 59), Qt::UTC)}
            << "Late quiz"
            << "2026-12-03"
            << "Late quiz|2026-12-03" << HomeworkKind::test;
    }
    void newItems() {
        QFETCH(CalendarEvent, event);
        QFETCH(QString, title);
        QFETCH(QString, due);
        QFETCH(QString, externalID);
        QFETCH(HomeworkKind, kind);
        FeedState feed;
        const QList<Homework> out = AssignmentImport::run({event}, feed, {}, std::nullopt, today);
        QCOMPARE(out.size(), 1);
        QCOMPARE(out[0].title, title);
        QCOMPARE(out[0].due.key, due);
        QCOMPARE(out[0].externalID, externalID);
        // Stored, so a later rename of the item can't change its kind.
        QCOMPARE(kindText(out[0].kindSaved), toString(kind));
        QCOMPARE(feed.importedIDs, QStringList{externalID});
    }

    // The candidates come from two places, the typed classes and the period classes. An empty
    // className in the last column means that no candidate was found in the title or the notes.
    void className_data() {
        QTest::addColumn<QStringList>("typed");
        QTest::addColumn<QStringList>("periods"); // one class name per period label
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("notes");
        QTest::addColumn<QString>("className");
        QTest::newRow("name in the title")
            << QStringList{"Biology Honors", "US History"} << QStringList() << "Biology Honors worksheet"
            << ""
            << "Biology Honors";
        // "PE" does stand in the title, so only its length keeps it from being chosen. Names this
        // short would turn up inside many other words.
        QTest::newRow("two-letter class never chosen")
            << QStringList{"PE"} << QStringList() << "PE fitness log"
            << ""
            << "";
        // The match is a plain search that ignores case and word borders: "Start" contains "art",
        // and that is enough for the class Art.
        QTest::newRow("inside a word") << QStringList{"Art"} << QStringList() << "Start the essay"
                                       << ""
                                       << "Art";
        QTest::newRow("named in the notes only") << QStringList{"Chemistry"} << QStringList() << "Lab report"
                                                 << "For chemistry, period 3"
                                                 << "Chemistry";
        QTest::newRow("period classes too")
            << QStringList() << QStringList{"Algebra II"} << "Algebra II problem set"
            << ""
            << "Algebra II";
        // Both names occur in the title, so the first hit won't do. The longer one is taken, even
        // though it comes from the period classes and the shorter from the typed ones.
        QTest::newRow("longer name wins")
            << QStringList{"Biology"} << QStringList{"AP Biology"} << "AP Biology lab: enzymes"
            << ""
            << "AP Biology";
        // Both names have seven letters, so length can't decide. The typed names are sorted first,
        // which puts English before Spanish although Spanish was entered first.
        QTest::newRow("tie goes to the typed classes (sorted)")
            << QStringList{"Spanish", "English"} << QStringList() << "English and Spanish reading"
            << ""
            << "English";
        // With its blanks the name is five characters long and would pass a length test; trimmed
        // it has two and is dropped.
        QTest::newRow("blanks trimmed before the length test")
            << QStringList{"  PE\t"} << QStringList() << "PE fitness log"
            << ""
            << "";
        QTest::newRow("no class") << QStringList{"Chemistry"} << QStringList() << "Reading log"
                                  << ""
                                  << "";
    }
    void className() {
        QFETCH(QStringList, typed);
        QFETCH(QStringList, periods);
        QFETCH(QString, title);
        QFETCH(QString, notes);
        QFETCH(QString, className);
        SchoolSetup setup;
        // Each name gets a key of its own, "0|Period 1", "0|Period 2" and so on, as a repeated key
        // would replace the name before it.
        for (qsizetype i = 0; i < typed.size(); ++i)
            setup.classes.insert(QStringLiteral("0|Period %1").arg(i + 1), typed[i]);
        for (qsizetype i = 0; i < periods.size(); ++i)
            setup.myClasses.insert(QString::number(i + 1), MyClass{.name = periods[i]});
        FeedState feed;
        const QList<Homework> out =
            AssignmentImport::run({work("u1", title, 1, notes)}, feed, {}, setup, today);
        QCOMPARE(out.size(), 1);
        QCOMPARE(out[0].className, className);
    }

    // The expected list shows all the rules together: typed names trimmed, without doubles and
    // sorted, then the period classes by label, so Algebra under "1" comes before Band under "2".
    // PE is too short, and the second mini Chemistry is already there.
    void classNames() {
        SchoolSetup setup;
        setup.classes.insert("0|P1", "  Chemistry ");
        setup.classes.insert("1|P1", "Chemistry");
        setup.classes.insert("0|P2", "Art");
        setup.classes.insert("0|P3", "PE");
        setup.myClasses.insert("2", MyClass{.name = "Band", .minis = true, .secondMini = "Chemistry"});
        setup.myClasses.insert("1", MyClass{.name = "Algebra"});
        QCOMPARE(AssignmentImport::classNames(setup), (QStringList{"Art", "Chemistry", "Algebra", "Band"}));
        QCOMPARE(AssignmentImport::classNames(std::nullopt), QStringList());
    }

    void matchedItemsAreRemembered() {
        // After a reconnect the ids are forgotten but the items are still there: they are matched,
        // and deleting one afterwards must keep it deleted.
        FeedState feed;
        const QList<CalendarEvent> events{work("u1", "Lab report", 2)};
        QList<Homework> homework =
            AssignmentImport::run(events, feed, {item("u1", "Lab report", 2)}, {}, today);
        QCOMPARE(homework.size(), 1);
        // The feed started without ids, so this one was added because the event matched an item,
        // not because the item was new.
        QCOMPARE(feed.importedIDs, QStringList{"u1"});
        // From here on only the remembered id can tell the second run that the work was there
        // before.
        homework.clear(); // the student deletes it
        homework = AssignmentImport::run(events, feed, homework, {}, today);
        QCOMPARE(homework.size(), 0);
    }

    // The numbers are chosen around a limit of 3000: 2990 old ids and 20 new ones make 3010 once
    // "past" is dropped, so exactly ten have to go.
    void rememberedIdsAreCapped() {
        FeedState feed;
        // Ids of work that has left the calendar, oldest first.
        for (int i = 0; i < 2990; ++i)
            feed.importedIDs << QStringLiteral("gone-%1").arg(i);
        // Imported last time, but long past its due day now: it can't come back either way.
        feed.importedIDs << QStringLiteral("past");
        // Twenty new assignments, listed latest first.
        QList<CalendarEvent> events{work("past", "Old worksheet", -20)};
        for (int i = 19; i >= 0; --i)
            events << work(QStringLiteral("new-%1").arg(i), QStringLiteral("Worksheet %1").arg(i), i);
        AssignmentImport::run(events, feed, {}, {}, today);
        QCOMPARE(feed.importedIDs.size(), AssignmentImport::maxRemembered);
        QVERIFY(!feed.importedIDs.contains("past"));
        // The list is cut at the front, so gone-0 to gone-9 are lost. The remaining 2980 old ids
        // fill places 0 to 2979, and the new ones follow from 2980.
        QCOMPARE(feed.importedIDs.first(), QStringLiteral("gone-10"));
        QCOMPARE(feed.importedIDs[2979], QStringLiteral("gone-2989"));
        // Coming work last, the soonest at the very end.
        for (int i = 0; i < 20; ++i)
            QCOMPARE(feed.importedIDs[2980 + i], QStringLiteral("new-%1").arg(19 - i));
    }

    void deletedWorkStaysDeletedPastTheCap() {
        // A whole year of work posted at once, more than the list holds: the ids of coming work are
        // the ones kept, so what the student deleted from this week doesn't come back.
        QList<CalendarEvent> events;
        // Ten worksheets a day: w-0 to w-9 are due five days ago, still inside the cut-off, and
        // w-3490 to w-3499 in 344 days.
        for (int i = 0; i < 3500; ++i)
            events << work(QStringLiteral("w-%1").arg(i), QStringLiteral("Worksheet %1").arg(i), i / 10 - 5);
        FeedState feed;
        QList<Homework> homework = AssignmentImport::run(events, feed, {}, {}, today);
        QCOMPARE(homework.size(), 3500);
        QCOMPARE(feed.importedIDs.size(), AssignmentImport::maxRemembered);
        QVERIFY(feed.importedIDs.contains("w-0"));
        QVERIFY(!feed.importedIDs.contains("w-3499"));
        // Delete this week's items.
        homework.removeIf([](const Homework &h) { return h.due <= today.adding(7); });
        // Days -5 to 7 are 13 days of ten items, so 130 are deleted and 3370 are left.
        const qsizetype left = homework.size();
        const QStringList idsBefore = feed.importedIDs;
        homework = AssignmentImport::run(events, feed, homework, {}, today);
        // Two rules have to hold at once: deleted work is kept out by its remembered id, and
        // far-off work whose id no longer fits the list is recognised by the item that is still
        // there.
        QCOMPARE(homework.size(), left);
        // The same calendar gives the same list, in the same order.
        QCOMPARE(feed.importedIDs, idsBefore);
    }
};

int main(int argc, char **argv) {
    // Line buffering makes each result line appear at once even when the output goes to a pipe, so
    // the lines before a crash aren't lost.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    // The import needs no widgets, so the application object without a GUI is enough and the test
    // runs without a display.
    QCoreApplication app(argc, argv);
    TstAssignments t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_assignments.moc"
