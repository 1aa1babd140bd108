// The feature test: the engine and the store's services against the preset school and fixed
// fixtures. It reads no file and changes no stored data.
#include "CalendarKit/Engine/Engine.h"
#include "CalendarKit/Engine/Presets.h"
#include "CalendarKit/SelfTest/CalendarTests.h"
#include "CalendarKit/Store/CalendarStore.h"
#include "CalendarKit/Store/QuickNote.h"
#include "CalendarKit/Store/StudyPlan.h"

#include <QMap>
#include <QTimeZone>

// The calendar feed's reader and event meanings join the checks once they are part of the build.
#include "CalendarKit/CalendarFeed/EventSorter.h"
#include "CalendarKit/CalendarFeed/ICSReader.h"

namespace CalendarKit::CalendarTests {

namespace {

// Only for the ASCII date keys written in this test, such as "2026-11-16".
Day day(const char *key) {
    return Day(QString::fromLatin1(key));
}

// "AP Calculus 8:20 AM–9:46 AM | English 10 9:53 AM–11:19 AM"
QString blockText(const Block &block) {
    // The times go through Period::time(), so the printed line shows clock times although the
    // checks below compare minutes since midnight.
    return block.title() + QLatin1Char(' ') + Period::time(block.period.start) + QStringLiteral("–") +
           Period::time(block.period.end);
}

QString line(const DayInfo &info) {
    QStringList parts;
    for (const Block &block : info.blocks)
        parts << blockText(block);
    return parts.join(QStringLiteral(" | "));
}

QString bracketed(const QList<Block> &blocks) {
    QStringList parts;
    for (const Block &block : blocks)
        parts << blockText(block);
    return QLatin1Char('[') + parts.join(QStringLiteral(", ")) + QLatin1Char(']');
}

// Keeps the blocks in the order the day lists them, so a check may index the result: [0] is the
// earlier half of a split block and [1] the later. The list is empty when nothing matches, so look
// at the size before indexing.
QList<Block> blocksWhere(const DayInfo &info, const std::function<bool(const Block &)> &keep) {
    QList<Block> out;
    for (const Block &block : info.blocks)
        if (keep(block)) out << block;
    return out;
}

// A prefix and not the whole name, because the checks expect both halves of a split block to be
// found under the one block name.
bool periodStarts(const Block &block, const QString &prefix) {
    return block.period.name.startsWith(prefix);
}

// Times are minutes since midnight, so 684 means 11:24. Leaving out the end compares just the name
// and the start.
bool hasBlock(const DayInfo &info, const QString &periodName, int start, std::optional<int> end = {}) {
    return std::any_of(info.blocks.cbegin(), info.blocks.cend(), [&](const Block &b) {
        return b.period.name == periodName && b.period.start == start && (!end || b.period.end == *end);
    });
}

MyClass plain(const QString &name) {
    return MyClass{.name = name};
}

MyClass minis(const QString &first, const QString &second) {
    return MyClass{.name = first, .minis = true, .secondMini = second};
}

// The preset school with one student's classes.
SchoolSetup fixture1() {
    SchoolSetup s = Presets::tarrowbyHigh();
    // The keys are period labels, not block names; which block a period falls in depends on the
    // rotation day. Periods 1 and 7 are the split ones, and the lunch checks depend on the
    // subjects of periods 4 and 5.
    s.myClasses = {
        {QStringLiteral("1"), minis(QStringLiteral("Bio Mini"), QStringLiteral("Speech"))},
        {QStringLiteral("2"), plain(QStringLiteral("AP Calculus"))},
        {QStringLiteral("3"), plain(QStringLiteral("English 10"))},
        {QStringLiteral("4"), plain(QStringLiteral("Spanish 3"))},
        {QStringLiteral("5"), plain(QStringLiteral("Chemistry Honors"))},
        {QStringLiteral("6"), plain(QStringLiteral("US History"))},
        {QStringLiteral("7"), minis(QStringLiteral("Ceramics"), QStringLiteral("Health"))},
        {QStringLiteral("8"), plain(QStringLiteral("Spanish 3"))},
    };
    return s;
}

// Period 3 differs by day: Study Hall minis on the first rotation day, Bio Mini and Flight on the third.
SchoolSetup fixture2() {
    SchoolSetup s = fixture1();
    MyClass english = plain(QStringLiteral("English 10"));
    // The keys are rotation days counted from 0, so "0" is Day A and "2" is Day C, the two days
    // featureTest() looks at with this set-up.
    english.days = QMap<QString, ClassSlot>{
        {QStringLiteral("0"), ClassSlot{.name = QStringLiteral("Study Hall"),
                                        .minis = true,
                                        .secondMini = QStringLiteral("Study Hall")}},
        {QStringLiteral("2"), ClassSlot{.name = QStringLiteral("Bio Mini"),
                                        .minis = true,
                                        .secondMini = QStringLiteral("Flight")}},
    };
    // Replaces the plain "3" entry that came from fixture1(); the other periods stay as they were.
    s.myClasses.insert(QStringLiteral("3"), english);
    return s;
}

// An old set-up with classes typed per rotation day and block.
SchoolSetup fixture3() {
    SchoolSetup s = Presets::tarrowbyHigh();
    // Emptied so that neither the period labels nor their placement is there when
    // CalendarStore::upgrade() gets this set-up.
    s.periodLabels.clear();
    s.placement.clear();
    // A slash in the text separates the two halves of a split block. The checks expect day 0's
    // First Block to become period 1 and its Third Block period 5, while day 1's Second Block and
    // day 3's First Block both land on period 4 with different classes.
    s.classes = {
        {SchoolSetup::classKey(0, QStringLiteral("First Block")), QStringLiteral("Geometry")},
        {SchoolSetup::classKey(0, QStringLiteral("Third Block")), QStringLiteral("Bio Mini / Speech")},
        {SchoolSetup::classKey(1, QStringLiteral("Second Block")), QStringLiteral("Study Hall / Study Hall")},
        {SchoolSetup::classKey(3, QStringLiteral("First Block")), QStringLiteral("Bio Mini / Flight")},
    };
    return s;
}

FeedState feedFixture() {
    // Filled in by hand and not read from feedText(), so the engine checks on Dec 8 and Dec 11
    // still mean something when the reader's own checks fail. The two dates match the snow day and
    // the delay in that text.
    FeedState feed;
    feed.daysOff.insert(day("2026-12-08"), QStringLiteral("No School - Snow Day"));
    feed.delays.insert(day("2026-12-11"), QStringLiteral("2-hour delay"));
    return feed;
}

// A school calendar export with a snow day, an early dismissal, a delay, an assignment whose URL line
// is folded, a packet due over the break and a two-day recess.
QString feedText() {
    // The order of the events matters, because feedEvents() checks them by position. An end date
    // is the day after the last one covered: Dec 21 to Dec 23 means the 21st and 22nd. The line
    // that starts with a space continues the URL line above it, so it must not be read as a
    // description of its own.
    const QStringList lines{
        "BEGIN:VCALENDAR",
        "VERSION:2.0",
        "BEGIN:VEVENT",
        "UID:sgy-1",
        "DTSTART;VALUE=DATE:20261208",
        "DTEND;VALUE=DATE:20261209",
        "SUMMARY:No School - Snow Day",
        "END:VEVENT",
        "BEGIN:VEVENT",
        "UID:sgy-2",
        "DTSTART;VALUE=DATE:20261210",
        "SUMMARY:Early Dismissal",
        "END:VEVENT",
        "BEGIN:VEVENT",
        "UID:sgy-3",
        "DTSTART;VALUE=DATE:20261211",
        "SUMMARY:2 Hour Delayed Opening",
        "END:VEVENT",
        "BEGIN:VEVENT",
        "UID:sgy-4",
        "DTSTART:20261204T045900Z",
        "SUMMARY:Chemistry lab report",
        "URL:https://app.schoology.com/assignment/123",
        " DESCRIPTION:folded",
        "END:VEVENT",
        "BEGIN:VEVENT",
        "UID:sgy-5",
        "DTSTART;VALUE=DATE:20261214",
        "SUMMARY:Winter Break packet due",
        "END:VEVENT",
        "BEGIN:VEVENT",
        "UID:sgy-6",
        "DTSTART;VALUE=DATE:20261221",
        "DTEND;VALUE=DATE:20261223",
        "SUMMARY:Winter Recess",
        "END:VEVENT",
        "END:VCALENDAR",
    };
    // Joined with CR LF, the line ending of the iCalendar format, so the reader is tested on the
    // line breaks a real export has.
    return lines.join(QStringLiteral("\r\n"));
}

// Reads the sample export, sorts each event into a meaning and prints both lists before any check,
// so a failed run shows what was read. Results go into the caller's report, which is why a failure
// here also fails the whole feature test.
void feedEvents(Report &report) {
    const QList<CalendarEvent> events = ICSReader::events(feedText());
    QList<EventMeaning> meanings;
    QStringList described, shown;
    for (const CalendarEvent &event : events) {
        // One meaning is added per event, so an index into this list is also the index of its
        // event.
        meanings << EventSorter::meaning(event);
        described << describe(meanings.last());
        QStringList keys;
        for (const Day &d : event.days())
            keys << d.key;
        shown << event.title + QStringLiteral(" [") + keys.join(QStringLiteral(", ")) + QLatin1Char(']');
    }
    print(QStringLiteral("events: [") + shown.join(QStringLiteral(", ")) + QStringLiteral("] [") +
          described.join(QStringLiteral(", ")) + QLatin1Char(']'));

    // By position; a reader that finds fewer events fails the checks of the missing ones.
    const auto meaningOf = [&](qsizetype i) {
        // An empty optional never equals a meaning, so comparing it fails the check instead of
        // reading past the end of the list.
        return i < meanings.size() ? meanings[i] : std::optional<EventMeaning>();
    };
    const auto check = [&](const QString &name, bool passed) { report.check(name, passed); };
    check(QStringLiteral("Reads 6 events"), events.size() == 6);
    check(QStringLiteral("Snow day → day off"),
          meaningOf(0) == EventMeaning::dayOff(QStringLiteral("No School - Snow Day")));
    check(QStringLiteral("Early dismissal → early release"),
          meaningOf(1) == EventMeaning::earlyRelease(QStringLiteral("Early Dismissal")));
    check(QStringLiteral("2 hour delayed opening → 2-hour delay"), meaningOf(2) == EventMeaning::delay(2));
    check(QStringLiteral("Assignment link → homework"), meaningOf(3) == EventMeaning::assignment());
    {
        // Which day a UTC moment falls on depends on the time zone: 04:59 on Dec 4 is 11:59 PM on
        // Dec 3 five hours behind. The expected day is therefore compared just on machines whose
        // zone has this ID; on others the check passes without looking at the date.
        const bool newYork = QTimeZone::systemTimeZoneId() == "America/New_York";
        const bool onTheThird =
            events.size() > 3 && events[3].start && Day(*events[3].start) == day("2026-12-03");
        check(QStringLiteral("Assignment due 11:59 PM Dec 3 in New York (04:59 UTC Dec 4)"),
              !newYork || onTheThird);
    }
    check(QStringLiteral("“Winter Break packet due” is homework, not a day off"),
          meaningOf(4) == EventMeaning::assignment());
    // The size is tested first because the index is only valid with six events. The list
    // comparison also wants exactly these two days in this order, so counting the end date Dec 23
    // as a day would fail.
    check(QStringLiteral("Two-day recess covers Dec 21 and 22"),
          events.size() > 5 && events[5].days() == QList<Day>{day("2026-12-21"), day("2026-12-22")});
}

// Waves count from 0, so 1 is Second Lunch, 3 is Fourth and 4 is Fifth. With no matching rule the
// result is empty, which equals no number and so fails the check that asked.
std::optional<int> lunchWave(const SchoolSetup &setup, const QString &className) {
    const auto rule = setup.suggestedLunch(ClassSlot{.name = className});
    return rule ? std::optional(rule->wave) : std::nullopt;
}

} // namespace

// Works through the timetable, classes that differ by day, the upgrade of an old set-up, the feed,
// the quick note and the study plan, in that order. A failed check doesn't stop the run: the
// single report collects them all and decides the summary at the end.
bool featureTest() {
    Report report;
    const auto check = [&](const QString &name, bool passed) { report.check(name, passed); };

    // Kept const and used twice: engine1 works on it as it is, and engine3 on the version combined
    // with the feed. That lets a later check compare the same dates with and without the snow day.
    const SchoolSetup one = fixture1();
    const Engine engine1(one);

    // Printed for reading, not checked here. A day without a rotation name shows "-", and one
    // without a schedule shows empty brackets.
    for (const char *key :
         {"2026-11-16", "2026-11-17", "2026-11-18", "2026-11-19", "2026-11-20", "2026-11-24", "2026-12-23"}) {
        const DayInfo info = engine1.info(day(key));
        print(info.day.key + QLatin1Char(' ') + info.day.formatted(QStringLiteral("EEE")) + QLatin1Char(' ') +
              info.rotationName.value_or(QStringLiteral("-")) + QStringLiteral(" [") +
              (info.schedule ? info.schedule->name : QString()) + QStringLiteral("]: ") + line(info));
    }

    const DayInfo nov16 = engine1.info(day("2026-11-16"));
    const DayInfo nov17 = engine1.info(day("2026-11-17"));
    const DayInfo nov18 = engine1.info(day("2026-11-18"));
    const DayInfo nov19 = engine1.info(day("2026-11-19"));
    const DayInfo nov30 = engine1.info(day("2026-11-30"));
    const DayInfo dec23 = engine1.info(day("2026-12-23"));

    check(QStringLiteral("Mon Nov 16 is Day B"), nov16.rotationName == QStringLiteral("Day B"));
    {
        // 500 is 8 × 60 + 20, or 8:20, and 586 is 9:46. The empty test has to come first, since
        // first() may not be called on an empty list.
        const bool ok = !nov16.blocks.isEmpty() &&
                        nov16.blocks.first().className == QStringLiteral("AP Calculus") &&
                        nov16.blocks.first().period.start == 500 && nov16.blocks.first().period.end == 586;
        check(QStringLiteral("Day B first block is period 2 (AP Calculus) 8:20–9:46"), ok);
    }
    {
        // The block runs from 9:53 to 11:19, 86 minutes, so each half gets 43: 593 + 43 = 636
        // (10:36) and 636 + 43 = 679 (11:19).
        const QList<Block> second =
            blocksWhere(nov17, [](const Block &b) { return periodStarts(b, "Second Block"); });
        const bool ok = second.size() == 2 && second[0].className == QStringLiteral("Bio Mini") &&
                        second[0].period.end == 636 && second[1].className == QStringLiteral("Speech") &&
                        second[1].period.end == 679;
        check(QStringLiteral("Day C second block = period 1 minis: Bio Mini 9:53–10:36, Speech 10:36–11:19"),
              ok);
    }
    {
        // The lunch period carries its own name and not the block's, so it is picked up by the
        // word "Lunch". Day order then puts it between the two halves.
        const QList<Block> third = blocksWhere(nov17, [](const Block &b) {
            return periodStarts(b, "Third Block") || b.period.name.contains(QStringLiteral("Lunch"));
        });
        // 729 is 12:09, where the first half stops and lunch begins; 759 is 12:39, where the
        // second half starts, and 802 is 1:22 PM.
        const bool ok = third.size() == 3 && third[0].className == QStringLiteral("Ceramics") &&
                        third[0].period.end == 729 && third[1].period.name == QStringLiteral("Third Lunch") &&
                        third[2].className == QStringLiteral("Health") && third[2].period.start == 759 &&
                        third[2].period.end == 802;
        check(QStringLiteral("Day C third block = period 7 minis around Third Lunch (11:26–12:09, lunch "
                             "12:09–12:39, 12:39–1:22)"),
              ok);
    }
    // 672 is 11:12. The schedule is tested for presence before its name is read.
    check(QStringLiteral("Thu Nov 19 uses the Advisory schedule"),
          nov19.schedule && nov19.schedule->name == QStringLiteral("Advisory") &&
              hasBlock(nov19, QStringLiteral("Advisory"), 672));
    {
        // Picked by class name and not by block, so the check doesn't depend on which block period
        // 1 falls in that day.
        const QList<Block> halves = blocksWhere(nov19, [](const Block &b) {
            return b.className == QStringLiteral("Bio Mini") || b.className == QStringLiteral("Speech");
        });
        // Either end is accepted: 540 is 9:00, which is 40 minutes after 8:20, and 626 is 10:26,
        // the end of a first half in the next block.
        const bool ok = halves.size() == 2 && (halves[0].period.end == 540 || halves[0].period.end == 626);
        check(QStringLiteral("Advisory-day minis split 40/39 like the school grid (X ends 9:00 or 10:26)"),
              ok);
    }
    // 744 is 12 × 60 + 24, or 12:24. Period 4, Spanish 3, is the class whose subject decides this
    // lunch.
    check(QStringLiteral("Day D third block: Spanish 3 gets Fourth Lunch 12:24–12:54 (World Language)"),
          hasBlock(nov18, QStringLiteral("Fourth Lunch"), 744));
    // The Advisory schedule moves the same First Lunch 20 minutes later than on a regular Day A:
    // 704 to 734 here, against 684 to 714 on Nov 30 in the next check.
    check(QStringLiteral(
              "Day A (Thu, Advisory) third block: Chemistry Honors gets First Lunch 11:44–12:14 (Science)"),
          nov19.rotationName == QStringLiteral("Day A") &&
              hasBlock(nov19, QStringLiteral("First Lunch"), 704, 734));
    check(QStringLiteral("Day A (Mon Nov 30, regular): First Lunch 11:24–11:54"),
          nov30.rotationName == QStringLiteral("Day A") &&
              hasBlock(nov30, QStringLiteral("First Lunch"), 684, 714));
    {
        // 755 is 12:35. The empty test guards last(), and it also matters for all_of(), which is
        // true for an empty list. A lunch would show up as a block whose period is not a class.
        const bool ok = dec23.kind == DayKind::shortDay && !dec23.blocks.isEmpty() &&
                        dec23.blocks.last().period.end == 755 &&
                        std::all_of(dec23.blocks.cbegin(), dec23.blocks.cend(),
                                    [](const Block &b) { return b.period.isClass; });
        check(QStringLiteral("Dec 23 is a shortened day ending 12:35 with no lunch"), ok);
    }
    // The two history names share words but must get different lunches, so these checks would
    // notice if the general history rule also took the AP class.
    check(QStringLiteral("History → English/Social Studies lunch (Second)"),
          lunchWave(one, QStringLiteral("US History")) == 1);
    check(QStringLiteral("AP US History → Fourth Lunch"),
          lunchWave(one, QStringLiteral("AP US History")) == 3);
    check(QStringLiteral("Algebra 2 → Fifth Lunch"), lunchWave(one, QStringLiteral("Algebra 2")) == 4);

    const Engine engine2(fixture2());
    // Period 3 sits in the second block on Day A and in the first on Day C, so each day is
    // searched under its own block name. These are the two days for which fixture2() gives the
    // period other classes.
    const QList<Block> dayA = blocksWhere(engine2.info(day("2026-11-30")),
                                          [](const Block &b) { return periodStarts(b, "Second Block"); });
    const QList<Block> dayC = blocksWhere(engine2.info(day("2026-11-17")),
                                          [](const Block &b) { return periodStarts(b, "First Block"); });
    print(QStringLiteral("Day A second block: ") + bracketed(dayA));
    print(QStringLiteral("Day C first block: ") + bracketed(dayC));
    check(QStringLiteral("Day A period 3: Study Hall 9:53–10:36 and Study Hall 10:36–11:19"),
          dayA.size() == 2 && dayA[0].className == QStringLiteral("Study Hall") &&
              dayA[1].className == QStringLiteral("Study Hall") && dayA[0].period.end == 636);
    // 543 is 9:03, the middle of the block from 500 to 586.
    check(QStringLiteral("Day C period 3: Bio Mini 8:20–9:03 and Flight 9:03–9:46"),
          dayC.size() == 2 && dayC[0].className == QStringLiteral("Bio Mini") &&
              dayC[1].className == QStringLiteral("Flight") && dayC[0].period.end == 543);

    // Not const, because upgrade() changes the set-up in place.
    SchoolSetup old = fixture3();
    CalendarStore::upgrade(old);
    // A missing label gives a default-built class instead of an error, so the checks also ask
    // contains() to tell a missing period from an empty one.
    const auto classOf = [&](const char *label) { return old.myClasses.value(QString::fromLatin1(label)); };
    check(QStringLiteral("Upgrade moves typed classes to periods"),
          old.myClasses.contains(QStringLiteral("1")) && classOf("1").name == QStringLiteral("Geometry") &&
              old.myClasses.contains(QStringLiteral("5")) && classOf("5").minis);
    {
        // Period 4 was typed twice in the old set-up, on rotation day 1 and on day 3, with
        // different text. Both must survive: reading slot 3 gives the "Bio Mini / Flight" entry
        // and slot 1 the "Study Hall / Study Hall" one.
        const MyClass fourth = classOf("4");
        check(QStringLiteral("Upgrade keeps different classes on different days"),
              old.myClasses.contains(QStringLiteral("4")) && fourth.differentByDay() &&
                  fourth.slot(3).secondMini == QStringLiteral("Flight") &&
                  fourth.slot(1).name == QStringLiteral("Study Hall"));
    }

    feedEvents(report);
    // Combines the set-up with the hand-made feed state, so what follows tests how a closure or
    // delay changes the timetable and not how feed text is read.
    const Engine engine3(CalendarStore::effective(one, feedFixture()));
    check(QStringLiteral("Snow day from Schoology makes Dec 8 a day off"),
          engine3.kind(day("2026-12-08")) == DayKind::off);
    {
        // The usual first block starts at 500 (8:20); two hours later is 500 + 120 = 620, or
        // 10:20.
        const DayInfo dec11 = engine3.info(day("2026-12-11"));
        check(QStringLiteral("2-hour delay from Schoology starts Dec 11 at 10:20"),
              !dec11.blocks.isEmpty() && dec11.blocks.first().period.start == 620);
    }
    // engine1 knows nothing of the snow day, so it still gives the letter Dec 8 would have had.
    // The closed day must not use that letter up; the next school day takes it.
    check(QStringLiteral("Letter days continue after a snow day (Dec 9 takes Dec 8’s letter)"),
          engine3.info(day("2026-12-09")).rotationName == engine1.info(day("2026-12-08")).rotationName);

    // The note counts as typed on Thursday, Nov 19, which fixes what "fri" and "next tuesday"
    // mean. The last argument answers Nov 20 for whatever name it is asked about, so this part
    // needs no timetable.
    const QList<NoteItem> items = QuickNote::parse(
        QStringLiteral("bio worksheet due fri, chem test next tuesday, english essay 12/3, calc problems"),
        {QStringLiteral("Biology Honors"), QStringLiteral("Chemistry"), QStringLiteral("English 10"),
         QStringLiteral("AP Calculus")},
        day("2026-11-19"), [](const QString &) { return day("2026-11-20"); });
    for (const NoteItem &item : items)
        print(QStringLiteral("note → ") + item.title + QStringLiteral(" | ") + item.className +
              QStringLiteral(" | ") + item.due.key + QStringLiteral(" | ") + toString(item.kind));
    // Calls the report directly because the local check() returns nothing. The indexes 0 to 3
    // below are valid only with four items; with another count this one failed line stands for all
    // of them.
    if (report.check(QStringLiteral("Quick note makes 4 items"), items.size() == 4)) {
        // The title is what remains once the class word and the due date are taken out, with a
        // capital first letter.
        check(QStringLiteral("bio worksheet due fri → Biology Honors, Nov 20"),
              items[0].className == QStringLiteral("Biology Honors") && items[0].due == day("2026-11-20") &&
                  items[0].title == QStringLiteral("Worksheet"));
        // From Thursday, Nov 19 the nearest Tuesday is Nov 24; "next tuesday" must mean the one
        // after it, Dec 1.
        check(QStringLiteral("chem test next tuesday → Chemistry test, Dec 1"),
              items[1].className == QStringLiteral("Chemistry") && items[1].due == day("2026-12-01") &&
                  items[1].kind == HomeworkKind::test);
        check(QStringLiteral("english essay 12/3 → project due Dec 3"),
              items[2].due == day("2026-12-03") && items[2].kind == HomeworkKind::project &&
                  items[2].className == QStringLiteral("English 10"));
        // No date was typed, and the item has to say so through dateWasTyped.
        check(QStringLiteral("calc problems → AP Calculus, next class"),
              items[3].className == QStringLiteral("AP Calculus") && !items[3].dateWasTyped);
    }

    // The three items differ in kind and in time left, to bring out different plans. None is given
    // an ID here, yet the checks below tell the sessions apart by homework ID, so the default IDs
    // must differ and must be kept when the items are copied into the list.
    const Homework unitTest{.title = QStringLiteral("Unit test"),
                            .className = QStringLiteral("Chemistry"),
                            .due = day("2026-11-23"),
                            .kindSaved = HomeworkKind::test};
    const Homework worksheet{.title = QStringLiteral("Worksheet"),
                             .className = QStringLiteral("Biology"),
                             .due = day("2026-11-20")};
    const Homework project{.title = QStringLiteral("Research project"),
                           .className = QStringLiteral("English"),
                           .due = day("2026-11-29"),
                           .kindSaved = HomeworkKind::project};
    const QList<Homework> homework{unitTest, worksheet, project};
    // Planned as if today were Nov 19, with at most 90 minutes of work a night.
    const QList<StudySession> plan = StudyPlan::make(homework, day("2026-11-19"), 90);
    // Sessions carry just the ID of their homework, so the title for the printout is looked up
    // here; an unknown ID gives an empty title.
    const auto titleOf = [&](const QUuid &id) {
        for (const Homework &hw : homework)
            if (hw.id == id) return hw.title;
        return QString();
    };
    for (const StudySession &s : plan)
        print(QStringLiteral("plan → %1 %2 %3 %4m")
                  .arg(s.night.key, s.what, titleOf(s.homeworkID))
                  .arg(s.minutes));

    // Due on Nov 20, so tonight is the one night left, and all 30 minutes have to be in a single
    // "Finish" session.
    check(QStringLiteral("Worksheet planned tonight"),
          std::any_of(plan.cbegin(), plan.cend(), [](const StudySession &s) {
              return s.night == day("2026-11-19") && s.what == QStringLiteral("Finish") && s.minutes == 30;
          }));
    {
        // The comparison covers order and count too: one session on each of the three nights
        // before Nov 23, listed from the earliest to the latest.
        QList<Day> nights;
        for (const StudySession &s : plan)
            if (s.homeworkID == unitTest.id) nights << s.night;
        check(QStringLiteral("Test gets 3 study nights before it"),
              nights == QList<Day>{day("2026-11-20"), day("2026-11-21"), day("2026-11-22")});
    }
    {
        // Adds up every session of the project and looks for its "Finish" on Nov 28, the night
        // before it is due on Nov 29. The total must be exactly 175 minutes, so work dropped or
        // doubled while spreading it would show.
        int minutes = 0;
        bool finished = false;
        for (const StudySession &s : plan) {
            if (s.homeworkID != project.id) continue;
            minutes += s.minutes;
            if (s.night == day("2026-11-28") && s.what == QStringLiteral("Finish")) finished = true;
        }
        check(QStringLiteral("Project spread over several nights, finished the night before"),
              minutes == 175 && finished);
    }
    {
        // A night not seen before starts at 0. The limit applies to all homework together, so
        // sessions are added up per night and not per item. Iterating a QMap gives its values,
        // which is why the test below takes plain minutes.
        QMap<Day, int> perNight;
        for (const StudySession &s : plan)
            perNight[s.night] += s.minutes;
        check(QStringLiteral("No night over 90 minutes"),
              std::all_of(perNight.cbegin(), perNight.cend(), [](int m) { return m <= 90; }));
    }

    print(report.ok() ? QStringLiteral("FEATURES OK") : QStringLiteral("FEATURES FAILED"));
    return report.ok();
}

} // namespace CalendarKit::CalendarTests
