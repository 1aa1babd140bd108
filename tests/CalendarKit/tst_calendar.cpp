// The Calendar tab on a pinned Wednesday (2026-10-14, 9:30) over the fixture school: the month
// grid in Sunday-first and Monday-first locales, the looks of its day cells, stepping months, and
// the day detail, whose edits must land in data.json.
#include "CalendarKit/Screens/BlockList.h"
#include "CalendarKit/Screens/CalendarScreen.h"
#include "CalendarKit/Screens/DayCell.h"
#include "CalendarKit/Screens/DayDetail.h"
#include "CalendarKit/Screens/HomeworkLine.h"
#include "CalendarKit/Screens/HomeworkLineList.h"
#include "CalendarKit/Screens/Legend.h"
#include "CalendarKit/Screens/MonthGrid.h"
#include "CalendarKit/Screens/MonthView.h"
#include "ThemeKit/ActionButton.h"
#include "ThemeKit/HVN.h"
#include "ThemeKit/Label.h"
#include "ThemeKit/SegmentedPicker.h"
#include "ThemeKit/SystemColor.h"
#include "servers/Deadline.h"
#include "tst_screens_fixture.h"

#include <QAccessible>
#include <QComboBox>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolTip>

using namespace CalendarKit;
using namespace ScreensFixture;
using ThemeKit::HVNColor;
namespace SystemColor = ThemeKit::SystemColor;
namespace HVN = ThemeKit::HVN;

namespace {

// A locale for the length of a test.
struct LocaleScope {
    // A default-made QLocale is a copy of the current default. As a member it is set before the
    // constructor's body runs, so it holds the locale from before the change.
    QLocale old;
    explicit LocaleScope(const QString &name) { QLocale::setDefault(QLocale(name)); }
    // A failed check leaves the test function by return, and the destructor still puts the old
    // locale back for the tests that follow.
    ~LocaleScope() { QLocale::setDefault(old); }
};

// Skips the empty slots before the first of the month, which are null in the list. The result is
// null when the shown month doesn't contain the day, so set the month first.
DayCell *cellFor(MonthGrid *grid, const QString &key) {
    for (DayCell *cell : grid->cellWidgets())
        if (cell && cell->info().day.key == key) return cell;
    return nullptr;
}

// A file that doesn't exist reads as empty, so a comparison of before and after also holds when
// nothing was ever written.
QByteArray bytes(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Chooses an option as a click in the pop-up does.
void choose(QComboBox *picker, const QString &text) {
    // setCurrentIndex alone doesn't emit activated, which Qt keeps for choices by the user, so the
    // signal is sent by hand. A text that isn't in the list fails here, before an index of -1
    // could clear the picker.
    const int index = picker->findText(text);
    QVERIFY2(index >= 0, qPrintable(text));
    picker->setCurrentIndex(index);
    emit picker->activated(index);
}

} // namespace

// Tests with a store declare the Folder first: the data is then in place when the store is made,
// and the store is gone before the folder is removed. Each test has its own pair, so no edit
// reaches another test.
class TstCalendar : public QObject {
    Q_OBJECT

private slots:
    // "lead" counts the empty slots before the 1st, and "rows" is lead plus days divided by 7,
    // rounded up: 3 + 31 = 34 slots need 5 rows.
    void grid_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("month");
        QTest::addColumn<int>("lead");
        QTest::addColumn<QStringList>("headers");
        QTest::addColumn<int>("rows");
        const QStringList sunday{"S", "M", "T", "W", "T", "F", "S"};
        const QStringList monday{"M", "T", "W", "T", "F", "S", "S"};
        // 2026-07-01 is a Wednesday, 2026-11-01 a Sunday, 2026-02-01 a Sunday, 2026-08-01 a Saturday.
        QTest::newRow("en_US Wednesday start") << "en_US"
                                               << "2026-07-15" << 3 << sunday << 5;
        // With Monday first, a month that starts on a Sunday has the most empty slots there can
        // be, six. 6 + 30 = 36 slots just spill into a sixth row.
        QTest::newRow("en_GB Sunday start") << "en_GB"
                                            << "2026-11-30" << 6 << monday << 6;
        // The smallest grid: no empty slot and 28 days fill four rows exactly, which would show a
        // row too many if the division were rounded wrongly.
        QTest::newRow("en_US February in 4 rows") << "en_US"
                                                  << "2026-02-10" << 0 << sunday << 4;
        QTest::newRow("en_US 31 days from Saturday") << "en_US"
                                                     << "2026-08-01" << 6 << sunday << 6;
        QTest::newRow("en_GB October") << "en_GB"
                                       << "2026-10-14" << 3 << monday << 5;
    }
    void grid() {
        QFETCH(QString, locale);
        QFETCH(QString, month);
        QFETCH(int, lead);
        QFETCH(QStringList, headers);
        QFETCH(int, rows);
        // Set before the grid is made, so its headers and first layout already follow this locale.
        const LocaleScope scope(locale);
        Folder folder;
        CalendarStore store;
        store.setMonth(Day(month));
        MonthGrid grid(store);
        QCOMPARE(grid.headerTexts(), headers);
        const QList<DayCell *> cells = grid.cellWidgets();
        // Goes back to the 1st from any day of the month: from 15 July, 1 - 15 = -14 days lead to
        // 1 July.
        const QDate first =
            QDate::fromString(month, Qt::ISODate).addDays(1 - QDate::fromString(month, Qt::ISODate).day());
        QCOMPARE(cells.size(), lead + first.daysInMonth());
        for (int i = 0; i < lead; ++i) {
            // An empty slot has no cell but does have a placeholder widget, held to the 62 points
            // of a day cell so that the first row isn't taller than the others.
            QVERIFY(!cells[i]);
            QCOMPARE(grid.placeholder(i)->maximumHeight(), 62);
        }
        for (int i = lead; i < cells.size(); ++i) {
            QVERIFY(cells[i]);
            QCOMPARE(cells[i]->info().day, Day(first.addDays(i - lead)));
        }
        QCOMPARE(grid.rows(), rows);
        // The last row holds only what is left.
        QCOMPARE(cells.size() - (rows - 1) * 7, (lead + first.daysInMonth() - 1) % 7 + 1);
    }

    // The painted line, the colours and the spoken name are given apart, because they differ on
    // purpose: a blank line still has a meaning for a screen reader. The badge column holds the
    // badge's help text, empty when there is no badge.
    void cells_data() {
        QTest::addColumn<QString>("day");
        QTest::addColumn<QString>("kindText");
        QTest::addColumn<HVNColor>("kindColor");
        QTest::addColumn<HVNColor>("fill");
        QTest::addColumn<qreal>("opacity");
        QTest::addColumn<bool>("today");
        QTest::addColumn<QString>("badge");
        QTest::addColumn<QString>("spoken");
        // A colour without a value stands for "no fill", which is how weekends are told from
        // weekdays without school.
        const HVNColor none;
        QTest::newRow("today, one open item")
            << "2026-10-14"
            << "Day B" << HVN::ink() << HVN::muted().opacity(0.08) << 1.0 << true << "1 homework due"
            << "Wednesday, October 14, 2026, today, Day B, 1 homework due";
        QTest::newRow("two open items")
            << "2026-10-15"
            << "Day A" << HVN::ink() << HVN::muted().opacity(0.08) << 1.0 << false << "2 homework due"
            << "Thursday, October 15, 2026, Day A, 2 homework due";
        // The count is of open items only. A day whose homework is all done has no badge and
        // nothing about homework in its spoken name.
        QTest::newRow("only done items")
            << "2026-10-09"
            << "Day A" << HVN::ink() << HVN::muted().opacity(0.08) << 1.0 << false << ""
            << "Friday, October 9, 2026, Day A";
        // The cell paints the reason in place of a general word, while the spoken name gives both,
        // "Day off" and the reason.
        QTest::newRow("weekday off in the year")
            << "2026-10-12"
            << "Indigenous Peoples’ Day" << SystemColor::red() << SystemColor::red().opacity(0.1) << 1.0
            << false << ""
            << "Monday, October 12, 2026, Day off, Indigenous Peoples’ Day";
        QTest::newRow("short day") << "2026-10-21"
                                   << "Day A · Short" << SystemColor::blue()
                                   << SystemColor::blue().opacity(0.12) << 1.0 << false << "1 homework due"
                                   << "Wednesday, October 21, 2026, Day A, short day, 1 homework due";
        QTest::newRow("special day") << "2026-10-22"
                                     << "Field trip" << SystemColor::orange()
                                     << SystemColor::orange().opacity(0.12) << 1.0 << false
                                     << "1 homework due"
                                     << "Thursday, October 22, 2026, Field trip, 1 homework due";
        QTest::newRow("weekend") << "2026-10-17"
                                 << "" << SystemColor::red() << none << 1.0 << false << ""
                                 << "Saturday, October 17, 2026, Weekend";
        // Days outside the school year are dimmed to 0.45. Their fill follows the usual rule, red
        // for a weekday and none for a weekend, so the two rows differ in the fill but not in the
        // opacity.
        QTest::newRow("weekday before the year")
            << "2026-08-31"
            << "" << SystemColor::red() << SystemColor::red().opacity(0.1) << 0.45 << false << ""
            << "Monday, August 31, 2026, No school";
        QTest::newRow("weekend before the year") << "2026-08-29"
                                                 << "" << SystemColor::red() << none << 0.45 << false << ""
                                                 << "Saturday, August 29, 2026, Weekend";
    }
    void cells() {
        QFETCH(QString, day);
        QFETCH(QString, kindText);
        QFETCH(HVNColor, kindColor);
        QFETCH(HVNColor, fill);
        QFETCH(qreal, opacity);
        QFETCH(bool, today);
        QFETCH(QString, badge);
        QFETCH(QString, spoken);
        Folder folder;
        CalendarStore store;
        // The grid holds just the days of the shown month, so the August cases would find no cell
        // without this.
        store.setMonth(Day(day));
        MonthGrid grid(store);
        // Given a size and shown so that the cell's height and the place of its badge come from a
        // real layout.
        grid.resize(700, 480);
        grid.show();
        DayCell *cell = cellFor(&grid, day);
        QVERIFY(cell);
        QCOMPARE(cell->numberText(), QString::number(QDate::fromString(day, Qt::ISODate).day()));
        QCOMPARE(DayCell::kindText(cell->info(), cell->inYear()), kindText);
        // The colour depends on the kind alone. That is why weekends expect red here although
        // their kind line is blank and the colour isn't seen.
        QVERIFY(same(DayCell::kindColor(cell->info().kind), kindColor));
        QVERIFY(same(DayCell::fill(cell->info()), fill));
        QCOMPARE(cell->drawOpacity(), opacity);
        QCOMPARE(cell->isToday(), today);
        QCOMPARE(cell->badgeHelp(), badge);
        // The badge's area and its help text must go together: an area without text would be a
        // badge nobody can explain, and text without an area could never be reached.
        QCOMPARE(cell->badgeRect().isEmpty(), badge.isEmpty());
        QCOMPARE(cell->height(), 62);
        // What a screen reader says: more than the painted number, and what a blank kind line means.
        QCOMPARE(QAccessible::queryAccessibleInterface(cell)->text(QAccessible::Name), spoken);
    }

    // Ticking an item off drops its day's count; the feed's own colours come with the engine.
    void cellsFollowTheStore() {
        Folder folder;
        CalendarStore store;
        MonthGrid grid(store);
        DayCell *cell = cellFor(&grid, "2026-10-15");
        QCOMPARE(cell->dueCount(), 2);
        const Homework lab = store.data().homework.first();
        // Makes sure that the first stored item is one of the two on 15 October. If the fixture
        // were reordered, the test would stop here and not at a puzzling count below.
        QCOMPARE(lab.due, Day("2026-10-15"));
        store.toggle(lab.id);
        QCOMPARE(cellFor(&grid, "2026-10-15"), cell); // the same cell, redrawn in place
        QCOMPARE(cell->dueCount(), 1);
        // The feed's days off are kept apart from those in the set-up, so this shows that a change
        // to either part of the data reaches the cells.
        store.edit([](AppData &data) {
            FeedState feed;
            feed.daysOff.insert(Day("2026-10-16"), "Teacher workday");
            data.feed = feed;
        });
        // The 16th is a school day in the fixture, so its new kind can only come from the feed.
        QVERIFY(cellFor(&grid, "2026-10-16")->info().kind == DayKind::off);
        QCOMPARE(DayCell::kindText(cellFor(&grid, "2026-10-16")->info(), true),
                 QStringLiteral("Teacher workday"));
    }

    // The info is made by hand with no rotation name and no reason, which brings out the fallback
    // texts. The short day puts its suffix after the rotation name, so with an empty name the
    // separator stands at the front.
    void shortDayWithoutRotation() {
        DayInfo info{.day = Day("2026-10-21"), .kind = DayKind::shortDay};
        QCOMPARE(DayCell::kindText(info, true), QStringLiteral(" · Short"));
        info.kind = DayKind::school;
        QCOMPARE(DayCell::kindText(info, true), QStringLiteral("School"));
        info.kind = DayKind::special;
        QCOMPARE(DayCell::kindText(info, true), QStringLiteral("Special"));
        info.kind = DayKind::off;
        QCOMPARE(DayCell::kindText(info, true), QStringLiteral("Off"));
    }

    // A folder made with false gives a store without a set-up, and so without an engine. The month
    // must still have its headings and slots, only with placeholders in place of day cells.
    void withoutSetUp() {
        Folder folder(false);
        CalendarStore store;
        QVERIFY(!store.engine());
        MonthGrid grid(store);
        QCOMPARE(grid.headerTexts().size(), 7);
        const QList<DayCell *> cells = grid.cellWidgets();
        // Without this check an empty list would pass the loop below without testing anything.
        QVERIFY(!cells.isEmpty());
        for (int i = 0; i < cells.size(); ++i) {
            QVERIFY(!cells[i]);
            QCOMPARE(grid.placeholder(i)->maximumHeight(), 62);
        }
        DayDetail detail(store, Day::today());
        // The detail has no engine to ask about the day, so it must show nothing at all, not a day
        // with blank fields.
        QVERIFY(!detail.showsContent());
    }

    void clickingSelects() {
        Folder folder;
        CalendarStore store;
        MonthView view(store);
        view.resize(980, 700);
        view.show();
        // The click below is aimed by the cell's width and height, which are settled once the
        // window is really on screen.
        QVERIFY(QTest::qWaitForWindowExposed(&view, HvnTest::deadlineMs()));
        DayCell *cell = cellFor(view.grid(), "2026-10-22");
        QVERIFY(!cell->isSelected());
        // The empty lower right of the cell takes the click too.
        QTest::mouseClick(cell, Qt::LeftButton, {}, QPoint(cell->width() - 3, cell->height() - 3));
        // One click has to reach four places: the store, the clicked cell, the cell that was
        // selected before, and the detail beside the grid. The store holds the selection, and the
        // views follow it.
        QCOMPARE(store.selected(), Day("2026-10-22"));
        QVERIFY(cell->isSelected());
        // The 14th is the pinned today and was selected at the start. It must let go, or two cells
        // would look selected.
        QVERIFY(!cellFor(view.grid(), "2026-10-14")->isSelected());
        QCOMPARE(view.detail()->day(), Day("2026-10-22"));
        QCOMPARE(view.detail()->dateLabel()->fullText(), QStringLiteral("Thursday, October 22"));
    }

    // By keyboard alone: Tab reaches the grid in one stop (today's cell), the arrows move by a
    // day or a week and across into the last month, Enter and Space open the focused day.
    void keyboardPicksADay() {
        Folder folder;
        CalendarStore store;
        MonthView view(store);
        view.resize(980, 700);
        view.show();
        // Key events need a widget with focus, and focus needs an active window. Being on screen
        // isn't enough here, hence the wait for active and not for exposed.
        view.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&view, HvnTest::deadlineMs()));
        view.setFocus();
        // Looks the cell up afresh on each call. The focus moves with each arrow key, and a step
        // into another month shows other cells, so a stored pointer would go out of date.
        auto focusedCell = [] { return qobject_cast<DayCell *>(QApplication::focusWidget()); };
        int tabs = 0;
        // The buttons above the grid may take some Tabs first, so the number isn't fixed. The
        // limit of 20 keeps the test from hanging if the grid can't be reached.
        while (!focusedCell() && tabs++ < 20)
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &view, Qt::Key_Tab);
        QVERIFY(focusedCell());
        QCOMPARE(focusedCell()->info().day, Day("2026-10-14"));
        // One Tab leaves the grid again.
        QTest::keyClick(focusedCell(), Qt::Key_Tab);
        QVERIFY(!focusedCell());
        // Coming back from behind must land on a cell as well, so the single stop works in both
        // directions.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QVERIFY(focusedCell());

        QTest::keyClick(focusedCell(), Qt::Key_Right);
        QCOMPARE(focusedCell()->info().day, Day("2026-10-15"));
        QTest::keyClick(focusedCell(), Qt::Key_Down);
        QCOMPARE(focusedCell()->info().day, Day("2026-10-22"));
        // The arrows move the focus only. The selection stays on the 14th until Return, or every
        // step on the way would reload the detail.
        QCOMPARE(store.selected(), Day("2026-10-14"));
        QTest::keyClick(focusedCell(), Qt::Key_Return);
        QCOMPARE(store.selected(), Day("2026-10-22"));
        QCOMPARE(view.detail()->day(), Day("2026-10-22"));

        // Up three weeks and left once: the last day of September, in its own month.
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(focusedCell(), Qt::Key_Up);
        // 22 - 3 * 7 = 1, the first cell of the month. From here one step left has no cell to go
        // to in the shown month.
        QCOMPARE(focusedCell()->info().day, Day("2026-10-01"));
        QTest::keyClick(focusedCell(), Qt::Key_Left);
        // The step has just changed the month under the focus. If no cell of the new month took it
        // over, the keyboard user would be thrown out of the grid.
        QVERIFY(focusedCell());
        QCOMPARE(focusedCell()->info().day, Day("2026-09-30"));
        // store.month() may be any day of its month, so it is brought to the 1st before it is
        // compared.
        QCOMPARE(MonthGrid::firstDay(store.month()), QDate(2026, 9, 1));
        QTest::keyClick(focusedCell(), Qt::Key_Space);
        QCOMPARE(store.selected(), Day("2026-09-30"));
        QCOMPARE(view.detail()->day(), Day("2026-09-30"));
        // The ring shows on the focused cell.
        DayCell *cell = focusedCell();
        // The same cell is painted twice with nothing changed but the focus, so any difference
        // between the pictures is the focus ring. The test needs no knowledge of how the ring
        // looks.
        const QImage with = cell->grab().toImage();
        cell->clearFocus();
        QVERIFY(cell->grab().toImage() != with);
    }

    // A kind line cut short at a narrow window shows whole as the cell's tooltip; one that fits
    // has none.
    void cutTextShowsAsTooltip() {
        Folder folder;
        CalendarStore store;
        MonthGrid grid(store);
        // Seven columns in 420 points leave at most 60 for a cell, too little for the long name of
        // this day off.
        grid.resize(420, 480);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid, HvnTest::deadlineMs()));
        DayCell *off = cellFor(&grid, "2026-10-12");
        const QString whole = QStringLiteral("Indigenous Peoples’ Day");
        QVERIFY(off->shownKindText() != whole);
        // Ten points below the middle, so that the pointer is on the kind line and clear of the
        // day number at the top.
        const QPoint middle = off->rect().center() + QPoint(0, 10);
        // The event is sent straight to the cell, which saves waiting for the pointer to rest
        // there and doesn't depend on the real mouse.
        QHelpEvent help(QEvent::ToolTip, middle, off->mapToGlobal(middle));
        QApplication::sendEvent(off, &help);
        QTRY_VERIFY(QToolTip::isVisible());
        QCOMPARE(QToolTip::text(), whole);
        // The first tooltip has to be gone before the second half, which checks that none is
        // visible.
        QToolTip::hideText();
        QTRY_VERIFY(!QToolTip::isVisible());

        grid.resize(1400, 480);
        // The new width arrives with the next layout, so the test waits for it. At 1400 points a
        // cell has nearly 200, enough for the whole name.
        QTRY_VERIFY(off->width() > 150);
        QCOMPARE(off->shownKindText(), whole);
        QHelpEvent again(QEvent::ToolTip, middle, off->mapToGlobal(middle));
        QApplication::sendEvent(off, &again);
        // A tooltip that shouldn't appear can't be waited for. The short pause gives a wrong one
        // the time to show up before the check.
        QTest::qWait(50);
        QVERIFY(!QToolTip::isVisible());
    }

    void stepping() {
        Folder folder;
        CalendarStore store;
        // The 31st is chosen because February has no such day, and the selection is in quite
        // another month to show that it stays there.
        store.setMonth(Day("2027-01-31"));
        store.setSelected(Day("2026-10-20"));
        MonthView view(store);
        QCOMPARE(view.titleText(), QStringLiteral("January 2027"));
        QTest::mouseClick(view.nextButton(), Qt::LeftButton);
        // The day is cut to the last one of the shorter month, so that a step of one month never
        // skips February.
        QCOMPARE(store.month(), Day("2027-02-28"));
        QCOMPARE(view.titleText(), QStringLiteral("February 2027"));
        QCOMPARE(view.grid()->cellWidgets().size(), 28 + 1); // 1 February 2027 is a Monday
        QTest::mouseClick(view.nextButton(), Qt::LeftButton);
        // The cut day stays: from 28 February the step leads to 28 March, not back to the 31st.
        // The way back therefore ends on 28 January and not on the 31st where it began.
        QCOMPARE(store.month(), Day("2027-03-28"));
        QTest::mouseClick(view.previousButton(), Qt::LeftButton);
        QTest::mouseClick(view.previousButton(), Qt::LeftButton);
        QCOMPARE(store.month(), Day("2027-01-28"));
        // Stepping never moves the selection, even out of the shown month.
        QCOMPARE(store.selected(), Day("2026-10-20"));
        // The two other edges of the step: 2028 is a leap year, so February goes to the 29th, and
        // December has to carry over into the next year.
        QCOMPARE(MonthView::shift(Day("2028-01-31"), 1), Day("2028-02-29"));
        QCOMPARE(MonthView::shift(Day("2026-12-15"), 1), Day("2027-01-15"));

        // Unlike the arrows, this button moves the month and the selection together, and the
        // detail follows.
        QTest::mouseClick(view.todayButton(), Qt::LeftButton);
        QCOMPARE(store.month(), Day("2026-10-14"));
        QCOMPARE(store.selected(), Day("2026-10-14"));
        QCOMPARE(view.titleText(), QStringLiteral("October 2026"));
        QCOMPARE(view.detail()->day(), Day("2026-10-14"));
    }

    // A month of five rows after one of six takes the height of five, not of six.
    void gridHeightFollowsRows() {
        Folder folder;
        CalendarStore store;
        // September 2026 starts on a Tuesday: 2 + 30 = 32 slots, five rows. August starts on a
        // Saturday: 6 + 31 = 37 slots, six rows.
        store.setMonth(Day("2026-09-10"));
        MonthGrid grid(store);
        QCOMPARE(grid.rows(), 5);
        const int five = grid.sizeHint().height();
        store.setMonth(Day("2026-08-10"));
        QCOMPARE(grid.rows(), 6);
        // A further row adds the 62 points of a cell and 6 of space between rows.
        QCOMPARE(grid.sizeHint().height(), five + 62 + 6);
        store.setMonth(Day("2026-09-10"));
        QCOMPARE(grid.rows(), 5);
        // Going back to five rows is the point of the test: a row that was used once must not keep
        // its height in the layout.
        QCOMPARE(grid.sizeHint().height(), five);
    }

    void legend() {
        Legend legend;
        // The order counts as well, since the lists are compared entry by entry.
        QCOMPARE(legend.labels(),
                 (QStringList{"School day", "Short day", "Special day", "No school", "Homework due"}));
    }

    void mainViewOpensIt() {
        Folder folder;
        CalendarStore store;
        CalendarScreen screen(store);
        QVERIFY(screen.tabBar()->tags().contains(int(CalTab::calendar)));
        // The tab is changed through the store and not by a click. The tab bar and the page both
        // have to follow it.
        store.setTab(CalTab::calendar);
        QCOMPARE(screen.tabBar()->current(), int(CalTab::calendar));
        auto *month = qobject_cast<MonthView *>(screen.content());
        QVERIFY(month);
        // The detail keeps a fixed width, so the grid takes whatever else the window has to give.
        QCOMPARE(month->detail()->width(), 300);
        // The month and the selection outlast the page.
        store.setMonth(Day("2026-12-01"));
        store.setSelected(Day("2026-12-02"));
        store.setTab(CalTab::today);
        store.setTab(CalTab::calendar);
        // Asked for again after the change of tabs, as the earlier pointer belongs to a page that
        // may be gone.
        month = qobject_cast<MonthView *>(screen.content());
        QCOMPARE(month->titleText(), QStringLiteral("December 2026"));
        QCOMPARE(month->detail()->day(), Day("2026-12-02"));
    }

    // Each row says which parts of the detail are shown, not just what they contain. The editor is
    // there for weekdays in the school year, also on a day off, but not for weekends or days
    // outside the year.
    void detailHeader_data() {
        QTest::addColumn<QString>("day");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("summary");
        QTest::addColumn<QString>("reason"); // empty: no reason line
        QTest::addColumn<bool>("blocks");
        QTest::addColumn<bool>("editor");
        QTest::addColumn<QStringList>("homework");
        QTest::newRow("school day") << "2026-10-14"
                                    << "Wednesday, October 14"
                                    << "School day · Day B · Regular"
                                    << "" << true << true << QStringList{"Read chapter 4"};
        // Homework is listed whether it is done or not, and on days without school too. The grid's
        // badge is different: it leaves done items out.
        QTest::newRow("day off with a done item")
            << "2026-10-12"
            << "Monday, October 12"
            << "No school"
            << "Indigenous Peoples’ Day" << false << true << QStringList{"Map quiz"};
        // The summary already says "Short day", so the stored reason isn't given a line of its
        // own.
        QTest::newRow("short day hides its reason") << "2026-10-21"
                                                    << "Wednesday, October 21"
                                                    << "Short day · Day A · Short day"
                                                    << "" << true << true << QStringList{"Essay draft"};
        QTest::newRow("special day") << "2026-10-22"
                                     << "Thursday, October 22"
                                     << "Special day (no classes)"
                                     << "Field trip" << false << true << QStringList{"Unit test"};
        QTest::newRow("weekend") << "2026-10-17"
                                 << "Saturday, October 17"
                                 << "No school"
                                 << "" << false << false << QStringList{};
        QTest::newRow("outside the year") << "2026-08-31"
                                          << "Monday, August 31"
                                          << "No school"
                                          << "" << false << false << QStringList{};
        // Done items aren't moved to the end, so the list doesn't jump when one is ticked off.
        QTest::newRow("done and open in stored order")
            << "2026-10-09"
            << "Friday, October 9"
            << "School day · Day A · Regular"
            << "" << true << true << QStringList{"Poster", "Old worksheet"};
    }
    void detailHeader() {
        QFETCH(QString, day);
        QFETCH(QString, date);
        QFETCH(QString, summary);
        QFETCH(QString, reason);
        QFETCH(bool, blocks);
        QFETCH(bool, editor);
        QFETCH(QStringList, homework);
        Folder folder;
        CalendarStore store;
        DayDetail detail(store, Day(day));
        QVERIFY(detail.showsContent());
        QCOMPARE(detail.dateLabel()->fullText(), date);
        QCOMPARE(detail.summaryLabel()->fullText(), summary);
        // The detail is never shown in this test, so isVisible() would be false for all its parts.
        // isVisibleTo() asks whether a part would be seen if the detail were.
        QCOMPARE(detail.reasonLabel()->isVisibleTo(&detail), !reason.isEmpty());
        if (!reason.isEmpty()) QCOMPARE(detail.reasonLabel()->fullText(), reason);
        QCOMPARE(detail.blockList()->isVisibleTo(&detail), blocks);
        if (blocks) QVERIFY(!detail.blockList()->looks().isEmpty());
        QCOMPARE(detail.showsEditor(), editor);
        QCOMPARE(detail.homeworkTitle()->isVisibleTo(&detail), !homework.isEmpty());
        QStringList titles;
        for (const HomeworkLine *line : detail.homeworkList()->lines())
            titles << line->homework().title;
        QCOMPARE(titles, homework);
    }

    // In the pane's 300 points a block title too long for the room beside its times wraps,
    // whole, instead of being cut.
    void detailShowsWholeTitles() {
        Folder folder;
        CalendarStore store;
        // Makes one break name and one class name longer than in the fixture, so that both kinds
        // of title are tried in the narrow pane.
        store.update([](SchoolSetup &s) {
            for (BellSchedule &b : s.schedules)
                for (Period &p : b.periods)
                    if (p.name == "Lunch") p.name = "Second Lunch";
            for (QString &name : s.classes)
                if (name == "History") name = "World History";
        });
        DayDetail detail(store, Day("2026-10-14"));
        detail.setFixedSize(300, 700);
        detail.show();
        QVERIFY(QTest::qWaitForWindowExposed(&detail, HvnTest::deadlineMs()));
        // Gathers the text of the labels in the block list. A title that was cut or split over two
        // labels wouldn't be found as one entry, and the message then lists what was there
        // instead.
        QStringList shown;
        for (const QLabel *label : detail.blockList()->findChildren<QLabel *>())
            shown << label->text();
        QVERIFY2(shown.contains("Second Lunch"), qPrintable(shown.join(" | ")));
        QVERIFY2(shown.contains("World History"), qPrintable(shown.join(" | ")));
    }

    // Days without classes have neither a rotation day nor bell times to choose, so both pickers
    // are hidden. Their texts are left empty in those rows because they aren't compared.
    void pickersShowTheEngine_data() {
        QTest::addColumn<QString>("day");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("rotation");
        QTest::addColumn<QString>("rotationShown");
        QTest::addColumn<bool>("schedule");
        QTest::addColumn<QString>("scheduleShown");
        QTest::newRow("school day") << "2026-10-14"
                                    << "School day" << true << "Day B" << true << "Regular";
        QTest::newRow("short day") << "2026-10-21"
                                   << "Short day" << true << "Day A" << true << "Short day";
        QTest::newRow("special day") << "2026-10-22"
                                     << "Special day (no classes)" << false << "" << false << "";
        QTest::newRow("day off") << "2026-10-12"
                                 << "No school" << false << "" << false << "";
    }
    void pickersShowTheEngine() {
        QFETCH(QString, day);
        QFETCH(QString, kind);
        QFETCH(bool, rotation);
        QFETCH(QString, rotationShown);
        QFETCH(bool, schedule);
        QFETCH(QString, scheduleShown);
        Folder folder;
        CalendarStore store;
        DayDetail detail(store, Day(day));
        QCOMPARE(detail.kindPicker()->currentText(), kind);
        // The same four kinds are offered whatever the day is now, so any kind can be changed into
        // any other.
        QCOMPARE(detail.kindPicker()->count(), 4);
        QCOMPARE(detail.noteField()->placeholderText(), QStringLiteral("Reason (optional), like “Snow day”"));
        QCOMPARE(detail.rotationPicker()->isVisibleTo(&detail), rotation);
        QCOMPARE(detail.rotationCaption()->isVisibleTo(&detail), rotation);
        if (rotation) {
            QCOMPARE(detail.rotationPicker()->currentText(), rotationShown);
            QCOMPARE(detail.rotationCaption()->fullText(),
                     QStringLiteral("Changing it also moves the days after it."));
        }
        QCOMPARE(detail.schedulePicker()->isVisibleTo(&detail), schedule);
        if (schedule) QCOMPARE(detail.schedulePicker()->currentText(), scheduleShown);
    }

    // With one name there is nothing to choose. The set-up changes while the detail is open, so
    // the picker and its caption have to disappear without a new detail being made.
    void rotationPickerNeedsTwoNames() {
        Folder folder;
        CalendarStore store;
        DayDetail detail(store, Day("2026-10-14"));
        QVERIFY(detail.rotationPicker()->isVisibleTo(&detail));
        store.update([](SchoolSetup &s) { s.rotation = {"Every day"}; });
        QVERIFY(!detail.rotationPicker()->isVisibleTo(&detail));
        QVERIFY(!detail.rotationCaption()->isVisibleTo(&detail));
    }

    // Each choice is one change that lands in the file; the day lists and the anchors and overrides
    // never touch one another.
    void edits_data() {
        // The last five columns are what the file must hold for this day afterwards, an empty text
        // meaning no entry. A day may stand in just one of the three day lists, so a change of
        // kind has to clear the others.
        QTest::addColumn<QString>("day");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("action"); // "kind:<label>", "return", "rotation:<name>", "bells:<name>"
        QTest::addColumn<QString>("daysOff");
        QTest::addColumn<QString>("shortDays");
        QTest::addColumn<QString>("specialDays");
        QTest::addColumn<QString>("anchor");
        QTest::addColumn<QString>("override");
        // Without a typed reason a standard text is stored, as the entry itself is what marks the
        // day. The wording differs for each of the three kinds.
        QTest::newRow("short, no reason") << "2026-10-15"
                                          << ""
                                          << "kind:Short day"
                                          << ""
                                          << "Short day"
                                          << ""
                                          << ""
                                          << "";
        QTest::newRow("no school, reason") << "2026-10-15"
                                           << "Snow day"
                                           << "kind:No school"
                                           << "Snow day"
                                           << ""
                                           << ""
                                           << ""
                                           << "";
        QTest::newRow("no school, no reason") << "2026-10-15"
                                              << ""
                                              << "kind:No school"
                                              << "No school"
                                              << ""
                                              << ""
                                              << ""
                                              << "";
        QTest::newRow("special, no reason") << "2026-10-15"
                                            << ""
                                            << "kind:Special day (no classes)"
                                            << ""
                                            << ""
                                            << "Special schedule (no regular classes)"
                                            << ""
                                            << "";
        // An ordinary school day is one that stands in no list, so this choice removes the entry
        // and writes no other.
        QTest::newRow("day off back to school") << "2026-10-12"
                                                << ""
                                                << "kind:School day"
                                                << ""
                                                << ""
                                                << ""
                                                << ""
                                                << "";
        // The day must leave the short days as it enters the special ones. A new reason was typed,
        // so it takes the place of the old one.
        QTest::newRow("short day to special") << "2026-10-21"
                                              << "Assembly"
                                              << "kind:Special day (no classes)"
                                              << ""
                                              << ""
                                              << "Assembly"
                                              << ""
                                              << "";
        // Return keeps the kind and replaces the reason in the list where the day already stands.
        QTest::newRow("return on a short day") << "2026-10-21"
                                               << "Assembly"
                                               << "return"
                                               << ""
                                               << "Assembly"
                                               << ""
                                               << ""
                                               << "";
        QTest::newRow("return on a day off") << "2026-10-12"
                                             << "Columbus Day"
                                             << "return"
                                             << "Columbus Day"
                                             << ""
                                             << ""
                                             << ""
                                             << "";
        // The anchor is stored as the position in the rotation, so Day B is 1. The typed reason
        // belongs to the kind of day and must not be saved with this choice.
        QTest::newRow("rotation day") << "2026-10-15"
                                      << "Ignored"
                                      << "rotation:Day B"
                                      << ""
                                      << ""
                                      << ""
                                      << "1"
                                      << "";
        QTest::newRow("bell times") << "2026-10-15"
                                    << ""
                                    << "bells:Short day"
                                    << ""
                                    << ""
                                    << ""
                                    << ""
                                    << "00000000-0000-4000-8000-000000000002";
        // Regular is in use on this day anyway, yet choosing it still stores an override. The day
        // then keeps these bell times even if its usual schedule changes later.
        QTest::newRow("bell times already the day's") << "2026-10-15"
                                                      << ""
                                                      << "bells:Regular"
                                                      << ""
                                                      << ""
                                                      << ""
                                                      << ""
                                                      << "00000000-0000-4000-8000-000000000001";
    }
    void edits() {
        QFETCH(QString, day);
        QFETCH(QString, typed);
        QFETCH(QString, action);
        QFETCH(QString, daysOff);
        QFETCH(QString, shortDays);
        QFETCH(QString, specialDays);
        QFETCH(QString, anchor);
        QFETCH(QString, override);
        Folder folder;
        CalendarStore store;
        // A copy, not a reference, so that it still holds the old state after the store has
        // changed.
        const SchoolSetup before = *store.data().setup;
        DayDetail detail(store, Day(day));
        detail.show();
        QTest::keyClicks(detail.noteField(), typed);
        QCOMPARE(detail.note(), typed);
        // Typing alone changes nothing.
        QVERIFY(!folder.exists() || folder.saved() == store.data());
        // The reason is held by the field alone until a choice or Return uses it. If each key were
        // saved, half-typed words would end up in the file.
        const AppData typedOnly = store.data();
        QCOMPARE(typedOnly.setup, std::optional<SchoolSetup>(before));

        if (action.startsWith("kind:"))
            choose(detail.kindPicker(), action.mid(5));
        else if (action == "return")
            QTest::keyClick(detail.noteField(), Qt::Key_Return);
        else if (action.startsWith("rotation:"))
            choose(detail.rotationPicker(), action.mid(9));
        else if (action.startsWith("bells:"))
            choose(detail.schedulePicker(), action.mid(6));

        // Read back from the file and not from the store, so the test covers the saving as well as
        // the change.
        const SchoolSetup saved = *folder.saved().setup;
        const Day d(day);
        QCOMPARE(saved.daysOff.value(d), daysOff);
        QCOMPARE(saved.shortDays.value(d), shortDays);
        QCOMPARE(saved.specialDays.value(d), specialDays);
        // A missing anchor would read as 0, which is also the number of the first rotation day.
        // The check with contains() keeps the two apart.
        QCOMPARE(saved.anchors.contains(d) ? QString::number(saved.anchors.value(d)) : QString(), anchor);
        QCOMPARE(saved.scheduleOverride.contains(d)
                     ? saved.scheduleOverride.value(d).toString(QUuid::WithoutBraces)
                     : QString(),
                 override);
        // Nothing else in the set-up moved.
        SchoolSetup rest = saved;
        for (SchoolSetup *s : {&rest}) {
            // This day's entries have just been checked, so they are taken out of both copies.
            // Whatever still differs then is a change to another day or another part of the
            // set-up.
            s->daysOff.remove(d);
            s->shortDays.remove(d);
            s->specialDays.remove(d);
            s->anchors.remove(d);
            s->scheduleOverride.remove(d);
        }
        SchoolSetup expected = before;
        expected.daysOff.remove(d);
        expected.shortDays.remove(d);
        expected.specialDays.remove(d);
        expected.anchors.remove(d);
        expected.scheduleOverride.remove(d);
        QCOMPARE(rest, expected);
        // The reason stays in the field through the change.
        QCOMPARE(detail.note(), typed);
    }

    void returnOnASchoolDayDoesNothing() {
        Folder folder;
        CalendarStore store;
        DayDetail detail(store, Day("2026-10-14"));
        detail.show();
        // The comparison is by bytes, so even saving the same data again in another form would be
        // noticed.
        const QByteArray before = bytes(folder.file());
        QTest::keyClicks(detail.noteField(), "Pep rally");
        QTest::keyClick(detail.noteField(), Qt::Key_Return);
        QCOMPARE(bytes(folder.file()), before);
        // The one entry is the day off that the fixture already has. A school day stands in no
        // list, so Return has no entry to give the reason to.
        QCOMPARE(store.data().setup->daysOff.size(), 1);
    }

    void rotationAnchorMovesTheDaysAfter() {
        Folder folder;
        CalendarStore store;
        DayDetail detail(store, Day("2026-10-15"));
        // Before the change the 15th is Day A and the 16th Day B. Setting the 15th to Day B moves
        // the count on by one, and with two names the 16th becomes Day A.
        QCOMPARE(store.engine()->info(Day("2026-10-16")).rotationName, QStringLiteral("Day B"));
        choose(detail.rotationPicker(), "Day B");
        QCOMPARE(store.engine()->info(Day("2026-10-15")).rotationName, QStringLiteral("Day B"));
        QCOMPARE(store.engine()->info(Day("2026-10-16")).rotationName, QStringLiteral("Day A"));
        // The open detail has to take its new texts from the engine, so the picker and the summary
        // agree after the change.
        QCOMPARE(detail.rotationPicker()->currentText(), QStringLiteral("Day B"));
        QCOMPARE(detail.summaryLabel()->fullText(), QStringLiteral("School day · Day B · Regular"));
    }

    // A day off only through the calendar feed stays off: the day type edits the stored lists only.
    void feedDayOffStaysOff() {
        Folder folder;
        CalendarStore store;
        store.edit([](AppData &data) {
            FeedState feed;
            feed.daysOff.insert(Day("2026-10-16"), "Teacher workday");
            data.feed = feed;
        });
        DayDetail detail(store, Day("2026-10-16"));
        QCOMPARE(detail.kindPicker()->currentText(), QStringLiteral("No school"));
        choose(detail.kindPicker(), "School day");
        // The choice has nothing to remove: the day isn't in the set-up's own list, and the feed's
        // entry isn't touched.
        QVERIFY(store.engine()->info(Day("2026-10-16")).kind == DayKind::off);
        QVERIFY(!folder.saved().setup->daysOff.contains(Day("2026-10-16")));
        // The user has just picked "School day", but the picker must go back to what the engine
        // says. Otherwise it would show a kind that the day doesn't have.
        QCOMPARE(detail.kindPicker()->currentText(), QStringLiteral("No school"));
    }

    void reasonClearsWithAnotherDay() {
        Folder folder;
        CalendarStore store;
        MonthView view(store);
        DayDetail *detail = view.detail();
        QTest::keyClicks(detail->noteField(), "Snow day");
        // Setting the same day again must not count as a change of day, or a half-typed reason
        // would be lost with a second click on the cell.
        store.setSelected(store.selected()); // the same day: kept
        QCOMPARE(detail->note(), QStringLiteral("Snow day"));
        store.setSelected(Day("2026-10-15"));
        QCOMPARE(detail->day(), Day("2026-10-15"));
        // The text was meant for the day before. Left in place, it could be saved as the reason
        // for another day.
        QCOMPARE(detail->note(), QString());
        QCOMPARE(detail->noteField()->text(), QString());
    }

    // The field keeps focus and text while its own day changes under it.
    void fieldKeepsFocusThroughChanges() {
        Folder folder;
        CalendarStore store;
        DayDetail detail(store, Day("2026-10-15"));
        detail.show();
        QVERIFY(QTest::qWaitForWindowExposed(&detail, HvnTest::deadlineMs()));
        detail.noteField()->setFocus();
        QTest::keyClicks(detail.noteField(), "Snow");
        // Kept to compare later: the change below redraws the detail, and a new field in its place
        // would lose the text and the cursor.
        QLineEdit *field = detail.noteField();
        choose(detail.kindPicker(), "No school");
        // The focus is given back as a user would do after using the picker. Typing then goes on
        // behind "Snow", which shows that the text and the cursor were left alone.
        detail.noteField()->setFocus();
        QTest::keyClicks(detail.noteField(), " day");
        QCOMPARE(detail.noteField(), field);
        QCOMPARE(field->text(), QStringLiteral("Snow day"));
        // The choice of "No school" was made with "Snow" in the field. Return now replaces that
        // reason with the finished one, in the file and in the line above the editor.
        QTest::keyClick(field, Qt::Key_Return);
        QCOMPARE(folder.saved().setup->daysOff.value(Day("2026-10-15")), QStringLiteral("Snow day"));
        QCOMPARE(detail.reasonLabel()->fullText(), QStringLiteral("Snow day"));
    }
};

// The moc file is included below because the class with Q_OBJECT is defined in this source file
// and not in a header.
HVN_SCREENS_TEST_MAIN(TstCalendar)
#include "tst_calendar.moc"
