// A new day on every page: the Today tab, the Homework tab, the Calendar tab and the pop-up's card,
// all on screen while the pinned clock crosses midnight between Wednesday 2026-10-14 (Day B) and
// Thursday 2026-10-15 (Day A) of the screens fixture, however it crosses it: midnight passing, the
// clock set forward or back, the machine waking next morning (logind on a private system bus). After
// the first sign of the new day, every page speaks of it at once.
#include "CalendarKit/Engine/Clock.h"
#include "CalendarKit/Engine/ClockTicks.h"
#include "CalendarKit/Screens/BlockList.h"
#include "CalendarKit/Screens/ClassCountdown.h"
#include "CalendarKit/Screens/DayCell.h"
#include "CalendarKit/Screens/DayTimeline.h"
#include "CalendarKit/Screens/DueSoon.h"
#include "CalendarKit/Screens/HomeworkLine.h"
#include "CalendarKit/Screens/HomeworkLineList.h"
#include "CalendarKit/Screens/HomeworkScreen.h"
#include "CalendarKit/Screens/MiniView.h"
#include "CalendarKit/Screens/MonthGrid.h"
#include "CalendarKit/Screens/MonthView.h"
#include "CalendarKit/Screens/QuickAdd.h"
#include "CalendarKit/Screens/TodayScreen.h"
#include "CalendarKit/Setup/StudyPlanView.h"
#include "Platform/FakeLogind.h"
#include "Platform/Wake.h"
#include "ThemeKit/DatePicker.h"
#include "ThemeKit/HVN.h"
#include "ThemeKit/Label.h"
#include "servers/Deadline.h"
#include "tst_screens_fixture.h"

#include <QHBoxLayout>
#include <QScreen>
#include <QSignalSpy>
#include <memory>

using namespace CalendarKit;
using namespace ScreensFixture;

namespace {

QDateTime local(const QString &text) {
    return QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
}

// Moves the pinned clock to a local time without telling anyone, as sleep does.
void moveClock(const QDateTime &to) {
    Clock::advancePinned(Clock::now().msecsTo(to));
}

// Sets the clock: the kernel tells the app of it (Platform::Wake's clock watch).
void setClock(const QDateTime &to) {
    moveClock(to);
    emit Platform::Wake::shared().clockChanged();
}

QString dueLines(const HomeworkLineList *list) {
    QStringList out;
    for (const HomeworkLine *line : list->lines())
        out << line->homework().title + QStringLiteral(" (") + line->dueLabel()->fullText() +
                   QLatin1Char(')');
    return out.join(QStringLiteral(", "));
}

QString shownDue(const QuickAdd *box) {
    return box->duePicker()->date().toString(Qt::ISODate);
}

// Every page of the tool in one window, as the student has them on screen.
struct Pages {
    QWidget window;
    TodayScreen *today;
    HomeworkScreen *homework;
    MonthView *calendar;
    MiniView *mini;

    explicit Pages(CalendarStore &store) {
        auto *row = new QHBoxLayout(&window);
        today = new TodayScreen(store, &window);
        row->addWidget(today);
        homework = new HomeworkScreen(store, &window);
        row->addWidget(homework);
        calendar = new MonthView(store, &window);
        row->addWidget(calendar);
        mini = new MiniView(store, MiniView::Open{}, &window);
        mini->setFixedWidth(380);
        row->addWidget(mini);
        window.resize(3200, 1100);
        window.show();
    }

    // What the pages say about the day, one line per part.
    QStringList reading() const {
        QStringList out;
        out << "Today: " + today->dateText() + " · " + today->dayLineText();
        out << "Today card: " + today->countdown()->texts().value(0);
        QStringList timeline;
        for (const DayTimeline::RowLook &r : today->timeline()->looks())
            timeline << r.title + (r.isNow ? "*" : "") + (r.isPast ? "~" : "");
        out << "Today timeline: " + (today->showsSchedule() ? timeline.join(", ") : QStringLiteral("none"));
        out << "Today due: " + dueLines(today->dueSoon()->list());
        out << "Today quick add: " + shownDue(today->quickAdd());

        for (const DueBucket bucket : homework->shownBuckets())
            out << "Homework " + homework->bucketTitle(bucket)->fullText() + ": " +
                       dueLines(homework->bucketList(bucket));
        QStringList nights;
        for (const StudyPlanView::Night &n : homework->studyPlan()->nights())
            nights << n.name;
        out << "Homework plan: " + nights.join(", ");
        out << "Homework quick add: " + shownDue(homework->quickAdd());

        QStringList marked;
        for (const DayCell *cell : calendar->grid()->cellWidgets())
            if (cell && cell->accessibleName().contains(QStringLiteral(", today")))
                marked << cell->info().day.key;
        out << "Calendar today: " + marked.join(", ");

        out << "Mini: " + mini->dateText() + " · " + mini->dayLabelText();
        out << "Mini card: " + mini->countdown()->texts().value(0);
        QStringList blocks;
        if (const BlockList *list = mini->blockList()) {
            for (const BlockList::RowLook &r : list->looks())
                blocks << r.title + (r.current ? "*" : "");
            if (list->showsNoMoreClasses()) blocks << "No more classes today";
        }
        out << "Mini blocks: " + blocks.join(", ");
        out << "Mini due: " + dueLines(mini->dueSoon()->list());
        out << "Mini quick add: " + shownDue(mini->quickAdd());
        return out;
    }

    // Whether the day's cell wears the today mark in what the window last drew.
    bool drawnAsToday(const QString &key) const {
        const DayCell *cell = calendar->grid()->cell(Day(key));
        if (!cell) return false;
        // Inside the number's capsule, left of the digits.
        const QPoint at = cell->mapTo(&window, QPoint(9, 6 + QFontMetrics(cell->font()).height() / 2));
        const QImage shown = window.screen()->grabWindow(window.winId(), at.x(), at.y(), 1, 1).toImage();
        const QColor pixel = shown.pixelColor(0, 0);
        const QColor mark = ThemeKit::HVN::highlight().resolve(cell);
        return std::abs(pixel.red() - mark.red()) + std::abs(pixel.green() - mark.green()) +
                   std::abs(pixel.blue() - mark.blue()) <
               24;
    }
};

// Late on Wednesday: school is over, three items are due by Thursday.
const QStringList wednesday{
    "Today: Wednesday, October 14 · Day B",
    "Today card: AFTER SCHOOL",
    "Today timeline: History~, Break~, Spanish~, Math~, Lunch~, Period 4~",
    "Today due: Vocab quiz (Was due Oct 13), Read chapter 4 (Due today), Worksheet 3 (Due tomorrow), "
    "Lab report (Due tomorrow), Essay draft (Due Wed, Oct 21), Unit test (Due Thu, Oct 22)",
    "Today quick add: 2026-10-15",
    "Homework Overdue: Vocab quiz (Was due Oct 13)",
    "Homework Today: Read chapter 4 (Due today)",
    "Homework Tomorrow: Worksheet 3 (Due tomorrow), Lab report (Due tomorrow)",
    "Homework Next 7 days: Essay draft (Due Wed, Oct 21)",
    "Homework Coming up: Unit test (Due Thu, Oct 22)",
    "Homework plan: Tonight, Tomorrow night, Friday, Oct 16, Sunday, Oct 18, Monday, Oct 19, Tuesday, "
    "Oct 20, Wednesday, Oct 21",
    "Homework quick add: 2026-10-15",
    "Calendar today: 2026-10-14",
    "Mini: Wednesday, Oct 14 · Day B",
    "Mini card: AFTER SCHOOL",
    "Mini blocks: No more classes today",
    "Mini due: Vocab quiz (Was due Oct 13), Read chapter 4 (Due today), Worksheet 3 (Due tomorrow)",
    "Mini quick add: 2026-10-15",
};

// Thursday before school: what was due tomorrow is due today, Wednesday's is overdue.
const QStringList thursday{
    "Today: Thursday, October 15 · Day A",
    "Today card: SCHOOL STARTS IN",
    "Today timeline: Biology, Break, English, Chemistry, Lunch, Art",
    "Today due: Vocab quiz (Was due Oct 13), Read chapter 4 (Was due Oct 14), Worksheet 3 (Due today), "
    "Lab report (Due today), Essay draft (Due Wednesday), Unit test (Due Thu, Oct 22)",
    "Today quick add: 2026-10-16",
    "Homework Overdue: Vocab quiz (Was due Oct 13), Read chapter 4 (Was due Oct 14)",
    "Homework Today: Worksheet 3 (Due today), Lab report (Due today)",
    "Homework Next 7 days: Essay draft (Due Wednesday), Unit test (Due Thu, Oct 22)",
    "Homework plan: Tonight, Tomorrow night, Saturday, Oct 17, Sunday, Oct 18, Monday, Oct 19, Tuesday, "
    "Oct 20, Wednesday, Oct 21",
    "Homework quick add: 2026-10-16",
    "Calendar today: 2026-10-15",
    "Mini: Thursday, Oct 15 · Day A",
    "Mini card: SCHOOL STARTS IN",
    "Mini blocks: Biology, Break, English, Chemistry, Lunch, Art",
    "Mini due: Vocab quiz (Was due Oct 13), Read chapter 4 (Was due Oct 14), Worksheet 3 (Due today)",
    "Mini quick add: 2026-10-16",
};

enum class How { midnightPasses, clockSet, wake };

} // namespace

Q_DECLARE_METATYPE(How)

class TstScreensNewDay : public QObject {
    Q_OBJECT
    std::unique_ptr<FakeLogind> m_logind;

private slots:
    void initTestCase() {
        // logind first, so the app's wake watch finds it.
        m_logind = std::make_unique<FakeLogind>();
        QVERIFY(m_logind->ready());
        QVERIFY(Platform::Wake::shared().watchesSleep());
    }

    void newDayOnEveryPage_data() {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<How>("how");
        QTest::newRow("midnight passes") << "2026-10-14 23:50:00.000"
                                         << "2026-10-14 23:59:59.300" << How::midnightPasses;
        QTest::newRow("clock set forward") << "2026-10-14 23:50:00.000"
                                           << "2026-10-15 00:10:00.000" << How::clockSet;
        QTest::newRow("clock set back") << "2026-10-15 00:10:00.000"
                                        << "2026-10-14 23:50:00.000" << How::clockSet;
        QTest::newRow("waking next morning") << "2026-10-14 23:50:00.000"
                                             << "2026-10-15 07:50:00.000" << How::wake;
    }
    void newDayOnEveryPage() {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(How, how);
        setClock(local(from));
        const bool forward = local(from) < local(to);
        const QStringList before = forward ? wednesday : thursday;
        const QStringList after = forward ? thursday : wednesday;

        Folder folder;
        CalendarStore store;
        Pages pages(store);
        QCOMPARE(pages.reading(), before);
        QTRY_VERIFY(pages.drawnAsToday(before == wednesday ? "2026-10-14" : "2026-10-15"));

        switch (how) {
        case How::midnightPasses:
            // Set to just before midnight (the same day): the pages wait for midnight itself.
            setClock(local(to));
            QCOMPARE(pages.reading(), before);
            break;
        case How::clockSet:
            setClock(local(to));
            break;
        case How::wake:
            QVERIFY(m_logind->prepareForSleep(true));
            moveClock(local(to));
            QVERIFY(m_logind->prepareForSleep(false));
            break;
        }
        // The first sign of the new day anywhere; by then every page shows it.
        QTRY_VERIFY(pages.reading() != before);
        QCOMPARE(pages.reading(), after);
        const QString newToday = after == wednesday ? "2026-10-14" : "2026-10-15";
        const QString oldToday = after == wednesday ? "2026-10-15" : "2026-10-14";
        QTRY_VERIFY(pages.drawnAsToday(newToday) && !pages.drawnAsToday(oldToday));
    }

    // A day picked by hand in the quick add stays picked across midnight; a half-typed note is read
    // again from the new day ("fri" is still Friday, but no longer the day after tomorrow).
    void quickAddKeepsWhatTheStudentChose() {
        setClock(local("2026-10-14 23:50:00.000"));
        Folder folder;
        CalendarStore store;
        QWidget window;
        auto *box = new QuickAdd(store, &window);
        auto *picked = new QuickAdd(store, &window);
        auto *col = new QVBoxLayout(&window);
        col->addWidget(box);
        col->addWidget(picked);
        window.show();
        picked->duePicker()->setDate(QDate(2026, 10, 20));
        box->field()->setText(QStringLiteral("lab report due fri"));
        QCOMPARE(box->previewTexts(), QStringList{"Lab report · Due Friday"});

        setClock(local("2026-10-15 00:10:00.000"));
        QCOMPARE(box->previewTexts(), QStringList{"Lab report · Due tomorrow"});
        QCOMPARE(box->title(), QStringLiteral("lab report due fri"));
        QCOMPARE(shownDue(picked), QStringLiteral("2026-10-20"));
        QCOMPARE(picked->due(), Day("2026-10-20"));
        QVERIFY(picked->touchedDue());
        QCOMPARE(box->due(), Day("2026-10-16"));
    }

    // The notice itself, with no view asking for seconds or minutes: one dayChanged per new day,
    // carrying it, whichever way the day came; none for a clock set within the day.
    void toldOncePerNewDay_data() {
        QTest::addColumn<QString>("to");
        QTest::addColumn<How>("how");
        QTest::addColumn<QString>("day");
        QTest::newRow("midnight passes") << "2026-10-14 23:59:59.500" << How::midnightPasses << "2026-10-15";
        QTest::newRow("clock set forward") << "2026-10-16 09:00:00.000" << How::clockSet << "2026-10-16";
        QTest::newRow("clock set back") << "2026-10-13 09:00:00.000" << How::clockSet << "2026-10-13";
        QTest::newRow("clock set within the day") << "2026-10-14 08:00:00.000" << How::clockSet << "";
        QTest::newRow("waking next morning") << "2026-10-15 07:50:00.000" << How::wake << "2026-10-15";
    }
    void toldOncePerNewDay() {
        QFETCH(QString, to);
        QFETCH(How, how);
        QFETCH(QString, day);
        setClock(local("2026-10-14 23:50:00.000"));
        ClockTicks &ticks = ClockTicks::shared();
        QVERIFY(!ticks.isTicking());
        QCOMPARE(ticks.today(), Day("2026-10-14"));
        QSignalSpy days(&ticks, &ClockTicks::dayChanged);
        QSignalSpy minutes(&ticks, &ClockTicks::minuteTurned);
        QSignalSpy seconds(&ticks, &ClockTicks::secondTurned);

        if (how == How::wake) {
            moveClock(local(to));
            QVERIFY(m_logind->prepareForSleep(false));
        } else {
            setClock(local(to));
        }
        if (day.isEmpty()) {
            QCOMPARE(days.size(), 0);
        } else {
            QVERIFY(HvnTest::received(days));
            QCOMPARE(days.size(), 1);
            QCOMPARE(days.first().first().value<Day>(), Day(day));
            QCOMPARE(ticks.today(), Day(day));
        }
        QCOMPARE(minutes.size(), 0);
        QCOMPARE(seconds.size(), 0);
    }
};

HVN_SCREENS_TEST_MAIN(TstScreensNewDay)
#include "tst_screens_newday.moc"
