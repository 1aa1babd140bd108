// Event meanings: what the keyword tables make of real calendar titles, links and notes.
#include "CalendarKit/CalendarFeed/EventSorter.h"

#include <QTest>
#include <cstdio>

using namespace CalendarKit;

// Each row of meaning_data() becomes a CalendarEvent, goes through EventSorter::meaning(), and is
// compared as the text describe() makes of the result, so one string checks both the kind and the
// title or hours it carries. Several rows hold words of two kinds at once, and these fix the order
// in which the kinds are tried. delayHours() is tested on its own with the title passed as
// written, without the lower-casing that meaning() relies on.
class TstEvents : public QObject {
    Q_OBJECT
private slots:
    void meaning_data() {
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("allDay");
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("uid");
        QTest::addColumn<QString>("notes");
        QTest::addColumn<QString>("meaning");
        // The expected meaning comes before link, uid and notes here so that those three can
        // default to empty, but it is streamed last because the values must follow the order of
        // the addColumn calls.
        const auto row = [](const char *tag, const char *title, bool allDay, const char *meaning,
                            const char *link = "", const char *uid = "", const char *notes = "") {
            QTest::newRow(tag) << QString::fromUtf8(title) << allDay << QString::fromUtf8(link)
                               << QString::fromUtf8(uid) << QString::fromUtf8(notes)
                               << QString::fromUtf8(meaning);
        };
        row("snow day", "No School - Snow Day", true, "dayOff(No School - Snow Day)");
        row("recess", "Winter Recess", true, "dayOff(Winter Recess)");
        row("cancelled", "Field trip cancelled", true, "dayOff(Field trip cancelled)");
        row("title keeps its case", "SNOW DAY", true, "dayOff(SNOW DAY)");
        row("pd day", "PD Day - No Students", true, "dayOff(PD Day - No Students)");
        row("spring break", "Spring Break", true, "dayOff(Spring Break)");
        // Pairs with the row above: "spring" alone does not make a day off, the break has to be
        // named.
        row("spring concert", "Spring Concert", true, "other");
        row("early dismissal", "Early Dismissal", true, "earlyRelease(Early Dismissal)");
        row("half day", "Half Day", true, "earlyRelease(Half Day)");
        row("1/2 day", "1/2 Day", true, "earlyRelease(1/2 Day)");
        row("early release before day off", "Half Day - No School for students", true,
            "earlyRelease(Half Day - No School for students)");
        row("delayed opening", "2 Hour Delayed Opening", true, "delay(2)");
        row("two-hour", "Two-Hour Delay", true, "delay(2)");
        row("1 hr", "1 hr delay", true, "delay(1)");
        row("three hour", "Three hour delay", true, "delay(3)");
        // No number is written, so the two hours come from a fallback for delayed openings. A bare
        // "Delay" in the next row has no such fallback and ends as other.
        row("delayed opening alone", "Delayed Opening", true, "delay(2)");
        row("delay alone", "Delay", true, "other");
        row("delay before early release", "2 Hour Delay - Early Dismissal", true, "delay(2)");
        // A delay counts at a set time too. The three timed rows after it show that a closing, a
        // day off and an early dismissal need an all-day event.
        row("timed delay", "2 Hour Delay", false, "delay(2)");
        row("timed school closed", "School Closed", false, "other");
        row("timed no school", "No School", false, "other");
        row("timed early dismissal", "Early Dismissal", false, "other");
        row("assignment link", "Chemistry lab report", false, "assignment",
            "https://school.example/assignment/123");
        // The same title without this uid is a day off, so signs of an assignment are weighed
        // before the day-off words.
        row("assignment in the uid", "Snow Day", true, "assignment", "", "assignment-9912@school.example");
        row("discussion in the notes", "No School", true, "assignment", "", "",
            "Join the discussion on Monday");
        row("assessment link", "Unit 3", true, "assignment", "https://school.example/assessment/7");
        row("work word before a break", "Winter Break packet due", true, "assignment");
        row("reading day", "Reading Day", true, "assignment");
        // "test" matches inside a longer word, while "due" in "Overdue" and "lab" in "Labor"
        // further down do not.
        row("test inside a word", "Science Contest", true, "assignment");
        row("due at the start", "Due Friday", true, "assignment");
        row("due at the end", "Field trip form due", true, "assignment");
        row("overdue", "Overdue fines", true, "other");
        row("chem lab at the end", "Chem Lab", false, "assignment");
        row("lab colon", "Lab: titration", false, "assignment");
        row("labor day", "Labor Day", true, "other");
        row("hw", "Math HW 5", false, "assignment");
        row("hw inside a word", "Art Show", true, "other");
        row("problem set", "Problem Set 4", false, "assignment");
        row("empty", "", true, "other");
    }
    void meaning() {
        QFETCH(QString, title);
        QFETCH(bool, allDay);
        QFETCH(QString, link);
        QFETCH(QString, uid);
        QFETCH(QString, notes);
        QFETCH(QString, meaning);
        // Designated initialisers must follow the order in which CalendarEvent declares its
        // fields; a field left out keeps its default.
        const CalendarEvent event{.uid = uid, .title = title, .notes = notes, .link = link, .allDay = allDay};
        QCOMPARE(describe(EventSorter::meaning(event)), meaning);
    }

    void delayHours_data() {
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("hours"); // 0: none
        QTest::newRow("2 hour") << "2 hour delay" << 2;
        QTest::newRow("hyphen") << "two-hour delay" << 2;
        QTest::newRow("hr") << "three hr delay" << 3;
        QTest::newRow("delayed opening") << "delayed opening" << 2;
        QTest::newRow("number wins over the fallback") << "delayed opening, 1 hour" << 1;
        QTest::newRow("no delay word") << "3 hour early release" << 0;
        QTest::newRow("delay without hours") << "delay" << 0;
        QTest::newRow("digits inside a number") << "12 hour delay" << 2;
        // This row and the next swap the two numbers, proving that position decides and not size:
        // 2 comes first here, 3 comes first there.
        QTest::newRow("first written wins") << "2 hour delay, was 3 hour delay" << 2;
        QTest::newRow("first written wins, other way") << "3 hour delay, not 2 hour delay" << 3;
        QTest::newRow("not lower-cased by the sorter") << "Two Hour Delay" << 0;
    }
    void delayHours() {
        QFETCH(QString, title);
        QFETCH(int, hours);
        // A missing value is folded into 0, which is why the rows use 0 for "none".
        QCOMPARE(EventSorter::delayHours(title).value_or(0), hours);
    }
};

int main(int argc, char **argv) {
    // Line buffering has to be set before anything is printed; it lets results appear line by line
    // even when the output goes to a pipe.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QCoreApplication app(argc, argv);
    TstEvents t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_events.moc"
