// The Today tab's pieces (countdown card, block list, timeline, due soon) and the mini view, on a
// pinned Wednesday (2026-10-14, 9:30, Day B). The live views are asked for other instants
// directly; tst_screens_live watches them move with the clock.
#include "CalendarKit/Engine/Engine.h"
#include "CalendarKit/Engine/Presets.h"
#include "CalendarKit/Screens/BlockList.h"
#include "CalendarKit/Screens/ClassCountdown.h"
#include "CalendarKit/Screens/DayTimeline.h"
#include "CalendarKit/Screens/DueSoon.h"
#include "CalendarKit/Screens/HomeworkLine.h"
#include "CalendarKit/Screens/HomeworkLineList.h"
#include "CalendarKit/Screens/MiniView.h"
#include "CalendarKit/Screens/QuickAdd.h"
#include "CalendarKit/Screens/TodayScreen.h"
#include "ThemeKit/ActionButton.h"
#include "ThemeKit/HVN.h"
#include "ThemeKit/Label.h"
#include "servers/Deadline.h"
#include "tst_screens_fixture.h"

#include <QScrollBar>

using namespace CalendarKit;
using namespace ScreensFixture;
namespace HVN = ThemeKit::HVN;

namespace {
// The text is read as local time. A string that doesn't fit the pattern gives an invalid QDateTime
// and no error, so the rows below have to spell out the seconds.
QDateTime at(const QString &local) {
    return QDateTime::fromString(local, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// Keeps the order of the lines, so comparing the result checks the sorting as well as the choice
// of items.
QStringList titles(const HomeworkLineList *list) {
    QStringList out;
    for (const HomeworkLine *line : list->lines())
        out.append(line->homework().title);
    return out;
}

// "title" with "*" for the current block and "~" for a dimmed one.
QStringList marks(const BlockList &list) {
    // A row that were both current and dimmed would read "title*~", which no expected list
    // contains, so the comparison also catches the two states overlapping.
    QStringList out;
    for (const BlockList::RowLook &r : list.looks())
        out.append(r.title + (r.current ? "*" : "") + (r.dimmed ? "~" : ""));
    return out;
}

// "title" with "*" for the block on now and "~" for one that is over.
QStringList marks(const DayTimeline &timeline) {
    QStringList out;
    for (const DayTimeline::RowLook &r : timeline.looks())
        out.append(r.title + (r.isNow ? "*" : "") + (r.isPast ? "~" : ""));
    return out;
}
} // namespace

// The tests share no members: those that need saved data make their own Folder, then a
// CalendarStore, then the widget. Locals are destroyed in reverse order, so the widget goes before
// the store it refers to, and the store before the folder. Where a test calls refresh(at(...)) it
// picks the instant itself; elsewhere the widgets show the pinned moment.
class TstToday : public QObject {
    Q_OBJECT

private slots:
    void clock_data() {
        QTest::addColumn<int>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("59 s") << 59 << "0:59";
        QTest::newRow("5 min 7 s") << 307 << "5:07";
        QTest::newRow("just under an hour") << 3599 << "59:59";
        QTest::newRow("an hour") << 3600 << "1:00:00";
        // 3907 = 3600 + 5 × 60 + 7. Once there are hours the minutes are padded to two digits,
        // while "5:07" above has none to pad.
        QTest::newRow("hour, minutes, seconds") << 3907 << "1:05:07";
        // A moment already past is held at zero and doesn't count on below it.
        QTest::newRow("negative") << -5 << "0:00";
    }
    void clock() {
        QFETCH(int, seconds);
        QFETCH(QString, text);
        QCOMPARE(ClassCountdown::clock(seconds), text);
    }

    void percentDropsTheFraction_data() {
        QTest::addColumn<double>("progress");
        QTest::addColumn<int>("percent");
        // Rounding would give 100 here and call a block finished while it still runs.
        QTest::newRow("0.999") << 0.999 << 99;
        QTest::newRow("0.5") << 0.5 << 50;
        QTest::newRow("0") << 0.0 << 0;
    }
    void percentDropsTheFraction() {
        QFETCH(double, progress);
        QFETCH(int, percent);
        QCOMPARE(ClassCountdown::percent(progress), percent);
    }

    void countdown_data() {
        QTest::addColumn<QString>("instant");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<double>("progress"); // -1: no progress bar
        // 7:00 to the first block at 8:20 is 80 minutes, shown as 1:20:00. Nothing is running yet,
        // so there is no bar.
        QTest::newRow("before") << "2026-10-14 07:00:00"
                                << QStringList{"SCHOOL STARTS IN", "1:20:00", "First up: History at 8:20 AM"}
                                << -1.0;
        // Period 2 lasts 50 minutes, from 9:20 to 10:10. At 9:30 ten of them are gone: 10 / 50 =
        // 0.2, with 40:00 left.
        QTest::newRow("during a class") << "2026-10-14 09:30:00"
                                        << QStringList{"SPANISH", "20% done", "40:00", "left",
                                                       "Period 2 · 9:20 AM – 10:10 AM · Next: Math"}
                                        << 0.2;
        // The seconds count too: 5:30 of a ten-minute break is 330 / 600 = 0.55, which leaves
        // 4:30.
        QTest::newRow("during a break")
            << "2026-10-14 09:15:30"
            << QStringList{"BREAK", "55% done", "4:30", "left", "9:10 AM – 9:20 AM · Next: Spanish"} << 0.55;
        // One second before the end of a 50-minute block, 2999 of 3000 seconds are gone, and the
        // dropped fraction keeps the text at 99%. The divisor is a double because integer division
        // would give 0. With no block to follow, the last line has no "Next".
        QTest::newRow("during the last block")
            << "2026-10-14 12:29:59"
            << QStringList{"PERIOD 4", "99% done", "0:01", "left", "11:40 AM – 12:30 PM"} << 2999 / 3000.0;
        // Spanish ends at 10:10 and Math starts at 10:20, with no block in between. The card
        // counts down to the next start and has no bar, unlike in a break, which is a block of its
        // own.
        QTest::newRow("between") << "2026-10-14 10:15:00"
                                 << QStringList{"BETWEEN CLASSES", "5:00", "until Math",
                                                "10:20 AM – 11:10 AM"}
                                 << -1.0;
        QTest::newRow("after") << "2026-10-14 13:00:00"
                               << QStringList{"AFTER SCHOOL", "Classes are over",
                                              "Next school day: Thursday, October 15"}
                               << -1.0;
        QTest::newRow("weekend") << "2026-10-17 10:00:00"
                                 << QStringList{"DAY OFF", "No classes today",
                                                "Next school day: Monday, October 19"}
                                 << -1.0;
        // 2026-10-12 is a Monday, so this day off comes from the calendar and not from the
        // weekend.
        QTest::newRow("day off") << "2026-10-12 10:00:00"
                                 << QStringList{"DAY OFF", "No classes today",
                                                "Next school day: Tuesday, October 13"}
                                 << -1.0;
        // With no school day left to name, the "Next school day" line is left out altogether, here
        // and in the summer row.
        QTest::newRow("after the last day")
            << "2027-06-15 15:00:00" << QStringList{"AFTER SCHOOL", "Classes are over"} << -1.0;
        QTest::newRow("summer") << "2027-07-01 10:00:00" << QStringList{"DAY OFF", "No classes today"}
                                << -1.0;
    }
    void countdown() {
        QFETCH(QString, instant);
        QFETCH(QStringList, texts);
        QFETCH(double, progress);
        Folder folder;
        CalendarStore store;
        // The compact card has to give the same texts and progress as the full one, so both are
        // held to the same row.
        for (const bool compact : {false, true}) {
            ClassCountdown card(store, compact);
            card.refresh(at(instant));
            QCOMPARE(card.texts(), texts);
            // The table's -1 stands for a card that reports no progress value at all, which is
            // different from a bar at 0.
            if (progress < 0)
                QVERIFY(!card.progress());
            else
                QCOMPARE(*card.progress(), progress);
        }
    }

    void countdownWithoutSetUp() {
        Folder folder(false);
        CalendarStore store;
        ClassCountdown card(store);
        card.refresh(at("2026-10-14 09:30:00"));
        // Without a set-up the card shows one line for any state of the clock, so this text is
        // also the marker for the check after the edit.
        QCOMPARE(card.texts(), QStringList{"Set up your school to see your classes."});
        // A set-up arriving redraws the card at once.
        store.edit([](AppData &d) { d.setup = SchoolSetup::starter(Day("2026-10-14")); });
        // No refresh() and no event loop run between the edit and this line, so the card must
        // follow the store's change directly. The new text depends on the starter set-up and the
        // clock, so the check asks for no more than that the old line is gone.
        QVERIFY(card.texts().first() != QStringLiteral("Set up your school to see your classes."));
    }

    void blockList_data() {
        QTest::addColumn<QString>("day");
        QTest::addColumn<QString>("instant");
        QTest::addColumn<bool>("highlightNow");
        QTest::addColumn<bool>("compact");
        QTest::addColumn<QStringList>("rows");
        // The six blocks of Wednesday, October 14, in order. With marking off they come back
        // without "*" or "~", although the first two are over at 9:30.
        const QStringList all{"History", "Break", "Spanish", "Math", "Lunch", "Period 4"};
        QTest::newRow("compact: what is left")
            << "2026-10-14"
            << "2026-10-14 09:30:00" << true << true << QStringList{"Spanish*", "Math", "Lunch", "Period 4"};
        // A block whose end is this minute is over: gone from the compact list, dimmed in the full one.
        QTest::newRow("compact: end minute") << "2026-10-14"
                                             << "2026-10-14 09:10:00" << true << true
                                             << QStringList{"Break*", "Spanish", "Math", "Lunch", "Period 4"};
        QTest::newRow("full: marked and dimmed")
            << "2026-10-14"
            << "2026-10-14 09:10:00" << true << false
            << QStringList{"History~", "Break*", "Spanish", "Math", "Lunch", "Period 4"};
        QTest::newRow("full: in a gap")
            << "2026-10-14"
            << "2026-10-14 10:15:00" << true << false
            << QStringList{"History~", "Break~", "Spanish~", "Math", "Lunch", "Period 4"};
        // The last block ends at 12:30, and its end minute counts as over, so nothing is left to
        // list.
        QTest::newRow("compact: after school") << "2026-10-14"
                                               << "2026-10-14 12:30:00" << true << true << QStringList();
        QTest::newRow("another day, full")
            << "2026-10-13"
            << "2026-10-14 13:00:00" << false << false
            << QStringList{"Biology", "Break", "English", "Chemistry", "Lunch", "Art"};
        // The flag asks for marking and the list is compact, yet the shown day isn't the instant's
        // day. So no row is marked, and none is dropped, though it is 1 PM.
        QTest::newRow("another day, marking asked")
            << "2026-10-15"
            << "2026-10-14 13:00:00" << true << true
            << QStringList{"Biology", "Break", "English", "Chemistry", "Lunch", "Art"};
        QTest::newRow("today without marking") << "2026-10-14"
                                               << "2026-10-14 09:30:00" << false << false << all;
    }
    void blockList() {
        QFETCH(QString, day);
        QFETCH(QString, instant);
        QFETCH(bool, highlightNow);
        QFETCH(bool, compact);
        QFETCH(QStringList, rows);
        Folder folder;
        CalendarStore store;
        // The list takes one day's info when it is made; refresh() then supplies the instant that
        // decides which rows are left, marked or dimmed.
        BlockList list(store, store.engine()->info(Day(day)), highlightNow, compact);
        list.refresh(at(instant));
        QCOMPARE(marks(list), rows);
        // The "no more classes" state must appear exactly when there are no rows: an empty list
        // without it would look broken, and rows beside it would contradict it.
        QCOMPARE(list.showsNoMoreClasses(), rows.isEmpty());
        for (const BlockList::RowLook &r : list.looks()) {
            // Only the full list names the period under a class.
            const bool isClass = r.title != "Break" && r.title != "Lunch" && r.title != "Period 4";
            QCOMPARE(r.subtitle.isEmpty(), compact || !isClass);
            QVERIFY(r.range.contains(" – "));
        }
    }

    void timeline_data() {
        QTest::addColumn<QString>("day");
        QTest::addColumn<QString>("instant");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("during a class")
            << "2026-10-14"
            << "2026-10-14 09:30:00"
            << QStringList{"History~", "Break~", "Spanish*", "Math", "Lunch", "Period 4"};
        // The first minute of a block is in it; the minute its predecessor ends is past.
        QTest::newRow("first minute")
            << "2026-10-14"
            << "2026-10-14 09:20:00"
            << QStringList{"History~", "Break~", "Spanish*", "Math", "Lunch", "Period 4"};
        // Between blocks no row is current: Spanish is already past and Math hasn't begun.
        QTest::newRow("in a gap") << "2026-10-14"
                                  << "2026-10-14 10:15:00" << QStringList{"History~", "Break~", "Spanish~",
                                                                          "Math",     "Lunch",  "Period 4"};
        QTest::newRow("another day") << "2026-10-15"
                                     << "2026-10-14 09:30:00" << QStringList{"Biology",   "Break", "English",
                                                                             "Chemistry", "Lunch", "Art"};
    }
    void timeline() {
        QFETCH(QString, day);
        QFETCH(QString, instant);
        QFETCH(QStringList, rows);
        Folder folder;
        CalendarStore store;
        DayTimeline timeline(store.engine()->info(Day(day)));
        timeline.refresh(at(instant));
        QCOMPARE(marks(timeline), rows);
        const QList<DayTimeline::RowLook> looks = timeline.looks();
        for (qsizetype i = 0; i < looks.size(); ++i) {
            const DayTimeline::RowLook &r = looks[i];
            // Unlike in the block list test, "Period 4" counts as a class here: its icon gets the
            // class tint even though no class is set for it.
            const bool isClass = r.title != "Break" && r.title != "Lunch";
            QVERIFY(same(r.iconFill, r.isNow ? HVN::highlight() : HVN::surface2()));
            // Being current comes first, so a running break gets the same tint as a running class.
            // The class or break difference shows on rows that aren't on now.
            QVERIFY(same(r.iconTint, r.isNow   ? HVN::onHighlight()
                                     : isClass ? HVN::highlight()
                                               : HVN::muted()));
            QCOMPARE(r.opacity, r.isPast ? 0.5 : 1.0);
            // Every row but the last has a connector, lit once its block is over.
            QCOMPARE(r.hasConnector, i < looks.size() - 1);
            // The connector's colour follows the row above it, so the lit part of the line ends at
            // the last block that is over.
            if (r.hasConnector)
                QVERIFY(same(r.connector, r.isPast ? HVN::highlight().opacity(0.7) : HVN::line()));
        }
        // Break has the bare time range, while a class puts its period name in front. Row 0 is
        // checked by its start, so text after the range is allowed.
        QCOMPARE(looks[1].detail, QStringLiteral("9:10 AM – 9:20 AM"));
        QVERIFY(looks[0].detail.startsWith("Period 1 · 8:20 AM – 9:10 AM"));
    }

    void timelineOfShortDays() {
        Folder folder;
        CalendarStore store;
        DayInfo one = store.engine()->info(Day("2026-10-14"));
        // DayInfo is a local copy, so cutting it to its first block leaves the engine's day as it
        // was. A single row is both first and last and must have no connector.
        one.blocks = one.blocks.mid(0, 1);
        DayTimeline timeline(one);
        QCOMPARE(timeline.looks().size(), 1);
        QVERIFY(!timeline.looks().first().hasConnector);
        timeline.setInfo(store.engine()->info(Day("2026-10-17"))); // Saturday: no blocks
        QVERIFY(timeline.looks().isEmpty());
        const QList<QWidget *> rows = timeline.findChildren<QWidget *>();
        // Old row widgets may still exist as children, so the test asks whether one would show,
        // not how many there are. The timeline itself is never shown, so isVisible() would be
        // false for its children whatever their state; isVisibleTo() looks past that.
        QVERIFY(std::none_of(rows.cbegin(), rows.cend(),
                             [&](const QWidget *w) { return w->isVisibleTo(&timeline); }));
    }

    void dueSoon() {
        Folder folder;
        CalendarStore store;
        DueSoon three(store, 3);
        QCOMPARE(titles(three.list()), (QStringList{"Vocab quiz", "Read chapter 4", "Worksheet 3"}));
        // isHidden() reports the label's own state. The widget is never shown, so isVisible()
        // would be false whether the label was meant to show or not.
        QVERIFY(three.emptyLabel()->isHidden());
        DueSoon eight(store);
        // The fixture has six open items, so this larger limit leaves none out, while the limit of
        // 3 above cuts the list.
        QCOMPARE(eight.list()->lines().size(), 6);
        store.edit([](AppData &d) {
            for (Homework &h : d.homework)
                h.done = true;
        });
        // The widget was made before the edit and isn't refreshed by hand, so this also proves
        // that it follows the store.
        QVERIFY(!three.emptyLabel()->isHidden());
        QCOMPARE(three.emptyLabel()->fullText(), QStringLiteral("Nothing due. Nice!"));
        QVERIFY(three.list()->lines().isEmpty());
    }

    void dayLine_data() {
        // The kind travels as an int and is turned back into a DayKind in the test, which spares
        // registering the enum as a column type.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("rotation");
        QTest::addColumn<QString>("note");
        QTest::addColumn<QString>("line");
        QTest::newRow("school, rotation") << int(DayKind::school) << "Day A"
                                          << ""
                                          << "Day A";
        QTest::newRow("school") << int(DayKind::school) << ""
                                << ""
                                << "School day";
        // A short day joins the rotation day and the note with a dot, and with just one of them
        // shows that one alone.
        QTest::newRow("short, both") << int(DayKind::shortDay) << "Day B"
                                     << "Early release"
                                     << "Day B · Early release";
        QTest::newRow("short, note") << int(DayKind::shortDay) << ""
                                     << "Early release"
                                     << "Early release";
        QTest::newRow("short, neither") << int(DayKind::shortDay) << ""
                                        << ""
                                        << "";
        QTest::newRow("special") << int(DayKind::special) << ""
                                 << ""
                                 << "Special day";
        QTest::newRow("special, note") << int(DayKind::special) << ""
                                       << "Field trip"
                                       << "Field trip";
        QTest::newRow("off") << int(DayKind::off) << ""
                             << ""
                             << "No school";
        // On a day off the note takes the whole line, and the rotation name is left out even when
        // the day has one.
        QTest::newRow("off, note") << int(DayKind::off) << "Day A"
                                   << "Fall break"
                                   << "Fall break";
    }
    void dayLine() {
        QFETCH(int, kind);
        QFETCH(QString, rotation);
        QFETCH(QString, note);
        QFETCH(QString, line);
        DayInfo info;
        info.kind = DayKind(kind);
        if (!rotation.isEmpty()) info.rotationName = rotation;
        if (!note.isEmpty()) info.note = note;
        QCOMPARE(TodayScreen::dayLine(info), line);
    }

    void todayScreen() {
        Folder folder;
        CalendarStore store;
        TodayScreen screen(store);
        QVERIFY(screen.showsContent());
        QCOMPARE(screen.dateText(), QStringLiteral("Wednesday, October 14"));
        QCOMPARE(screen.dayLineText(), QStringLiteral("Day B"));
        QVERIFY(screen.showsSchedule());
        QCOMPARE(screen.timeline()->looks().size(), 6);
        QVERIFY(!screen.countdown()->isCompact());
        QCOMPARE(screen.dueSoon()->limit(), 8);
        QCOMPARE(screen.dueSoon()->list()->lines().size(), 6);

        // A day off or a special day keeps just the date, the day line and the countdown.
        store.setKind(DayKind::off, Day("2026-10-14"), "Storm day");
        QCOMPARE(screen.dayLineText(), QStringLiteral("Storm day"));
        QVERIFY(!screen.showsSchedule());
        QCOMPARE(screen.countdown()->texts().first(), QStringLiteral("DAY OFF"));
        store.setKind(DayKind::special, Day("2026-10-14"), "");
        QCOMPARE(screen.dayLineText(), QStringLiteral("Special schedule (no regular classes)"));
        QVERIFY(!screen.showsSchedule());
        store.setKind(DayKind::shortDay, Day("2026-10-14"), "Early release");
        // The rotation day comes back once the day has classes again: marking it off or special
        // didn't lose it.
        QCOMPARE(screen.dayLineText(), QStringLiteral("Day B · Early release"));
        QVERIFY(screen.showsSchedule());
        QCOMPARE(screen.timeline()->looks().size(), 2);
    }

    // At the hub window's smallest size (960 × 620: a 740 × 540 page beside the sidebar, under the
    // top bar and above the footer) with the longest day line the preset school's year has: the
    // left column wraps, the right column keeps its 300 and the padding, clear of the scroll bar.
    void todayScreenAtTheSmallestSize() {
        const Engine preset(Presets::tarrowbyHigh());
        QString longest;
        // Walks the school year with both ends included. The strict comparison keeps the first of
        // several lines of equal length.
        for (Day d = preset.setup().firstDay; d <= preset.setup().lastDay; d = d.adding(1))
            if (const QString line = TodayScreen::dayLine(preset.info(d)); line.size() > longest.size())
                longest = line;
        // Guards the test itself: a short line would fit in one row, and the wrapping checks below
        // would prove nothing.
        QVERIFY(longest.size() > 30);

        Folder folder;
        CalendarStore store;
        // A special day's line is its note alone, so the text found above appears unchanged, even
        // if it came from another kind of day.
        store.setKind(DayKind::special, Day("2026-10-14"), longest);
        TodayScreen screen(store);
        screen.resize(740, 540);
        screen.show();
        // Positions and sizes are settled by the layout when the window is shown, so the geometry
        // below can't be read before this.
        QVERIFY(QTest::qWaitForWindowExposed(&screen, HvnTest::deadlineMs()));
        QCOMPARE(screen.dayLineText(), longest);

        const QWidget *page = screen.widget();
        const int room = screen.viewport()->width();
        // The viewport must already be narrower by the scroll bar's width. Were the bar laid over
        // the page, the right column could end up beneath it.
        QVERIFY(room <= 740 - screen.verticalScrollBar()->width());
        QCOMPARE(page->width(), room);
        const QRect right(screen.quickAdd()->parentWidget()->mapTo(page, QPoint()),
                          screen.quickAdd()->parentWidget()->size());
        QCOMPARE(right.width(), 300);
        // QRect::right() is the last pixel inside, hence the + 1. For a room of 720, a 300-wide
        // column starts at 396 and has right() at 695, and 695 + 1 + 24 = 720.
        QCOMPARE(right.right() + 1 + 24, room);
        const QRect line(screen.dayLineLabel()->mapTo(page, QPoint()), screen.dayLineLabel()->size());
        QVERIFY(line.right() + 24 < right.left());
        // The whole line shows, over more than one row.
        QVERIFY(screen.dayLineLabel()->wordWrap());
        // One row is about one font height and two rows about two, so one and a half tells them
        // apart without depending on the font's exact spacing.
        QVERIFY(line.height() > screen.dayLineLabel()->fontMetrics().height() * 3 / 2);
        // Nothing of the left column reaches into the right one's padding.
        const QWidget *rightBox = screen.quickAdd()->parentWidget();
        for (const QWidget *w : page->findChildren<QWidget *>()) {
            // Widgets that contain the right column span both sides and would fail for no reason,
            // so they are skipped along with the column and its contents. isAncestorOf() doesn't
            // count a widget as its own ancestor, which is why rightBox is compared separately.
            if (!w->isVisible() || w == rightBox || rightBox->isAncestorOf(w) || w->isAncestorOf(rightBox))
                continue;
            const QRect r(w->mapTo(page, QPoint()), w->size());
            QVERIFY2(r.right() + 24 < right.left(), qPrintable(w->metaObject()->className()));
        }
    }

    void todayScreenWithoutSetUp() {
        Folder folder(false);
        CalendarStore store;
        TodayScreen screen(store);
        QVERIFY(!screen.showsContent());
    }

    void miniView() {
        Folder folder;
        CalendarStore store;
        // The callback holds this list by reference, so it is declared before the view and
        // outlives it.
        QList<CalTab> opened;
        MiniView view(store, [&](CalTab tab) { opened.append(tab); });
        QVERIFY(!view.showsSetUpFace());
        QCOMPARE(view.dateText(), QStringLiteral("Wednesday, Oct 14"));
        QCOMPARE(view.dayLabelText(), QStringLiteral("Day B"));
        QVERIFY(view.countdown()->isCompact());
        QVERIFY(view.blockList());
        // The compact list at 9:30 has dropped History and Break, which ended at 9:10 and 9:20.
        QCOMPARE(marks(*view.blockList()), (QStringList{"Spanish*", "Math", "Lunch", "Period 4"}));
        QCOMPARE(view.dueSoon()->limit(), 3);
        QCOMPARE(view.dueSoon()->list()->lines().size(), 3);
        QVERIFY(view.quickAdd());

        QTest::mouseClick(view.openButton(), Qt::LeftButton);
        QTest::mouseClick(view.setUpButton(), Qt::LeftButton);
        // With a school set up, the open button leads to the calendar. Comparing the whole list
        // also checks that one click reports one tab, in click order.
        QVERIFY(opened == (QList<CalTab>{CalTab::calendar, CalTab::setup}));
        QCOMPARE(view.openButton()->text(), QStringLiteral("Open in Halvenor"));
        QCOMPARE(view.openButton()->symbol(), QStringLiteral("arrow.up.forward.app"));
    }

    void miniViewDayLabel_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("rotation");
        QTest::addColumn<QString>("label");
        QTest::addColumn<bool>("blocks");
        QTest::newRow("day off") << int(DayKind::off) << true << "No school" << false;
        QTest::newRow("special day") << int(DayKind::special) << true << "Special day (no classes)" << false;
        QTest::newRow("short day") << int(DayKind::shortDay) << true << "Day B" << true;
        QTest::newRow("school day without rotation") << int(DayKind::school) << false << "School day" << true;
        QTest::newRow("short day without rotation") << int(DayKind::shortDay) << false << "Short day" << true;
    }
    void miniViewDayLabel() {
        QFETCH(int, kind);
        QFETCH(bool, rotation);
        QFETCH(QString, label);
        QFETCH(bool, blocks);
        Folder folder;
        CalendarStore store;
        // No button is pressed in this test, so the view can do with an empty callback.
        MiniView view(store, {});
        store.setKind(DayKind(kind), Day("2026-10-14"), "");
        // With the rotation emptied the label has no day name to show and falls back on words for
        // the kind of day. The view already exists, so it has to pick up this change as well.
        if (!rotation) store.update([](SchoolSetup &s) { s.rotation.clear(); });
        QCOMPARE(view.dayLabelText(), label);
        // On a day without classes the view has no block list at all, not an empty one, so callers
        // must check the pointer before using it.
        QCOMPARE(bool(view.blockList()), blocks);
        // The rest of the card stays whatever the day.
        QVERIFY(view.countdown()->isVisibleTo(&view));
        QVERIFY(view.quickAdd()->isVisibleTo(&view));
        QVERIFY(view.dueSoon()->isVisibleTo(&view));
    }

    void miniViewWithoutSetUp() {
        Folder folder(false);
        CalendarStore store;
        QList<CalTab> opened;
        MiniView view(store, [&](CalTab tab) { opened.append(tab); });
        QVERIFY(view.showsSetUpFace());
        QStringList shown;
        // findChildren() returns hidden labels too, so those that wouldn't show are filtered out.
        // What is left must be just the title and the prompt.
        for (const ThemeKit::Label *l : view.findChildren<ThemeKit::Label *>())
            if (l->isVisibleTo(&view)) shown.append(l->fullText());
        QCOMPARE(shown,
                 (QStringList{"Bellquill", "Set up your school to see your classes and a countdown here."}));
        QVERIFY(!view.countdown());
        QTest::mouseClick(view.openButton(), Qt::LeftButton);
        QVERIFY(opened == QList<CalTab>{CalTab::today});
        // The engine is looked at when the button is pressed.
        store.edit([](AppData &d) { d.setup = SchoolSetup::starter(Day("2026-10-14")); });
        QVERIFY(!view.showsSetUpFace());
        // The same button of the same view led to Today before the set-up existed and now leads to
        // the calendar, so the target can't be fixed when the view is built.
        QTest::mouseClick(view.openButton(), Qt::LeftButton);
        QVERIFY(opened == (QList<CalTab>{CalTab::today, CalTab::calendar}));
    }
};

HVN_SCREENS_TEST_MAIN(TstToday)
#include "tst_today.moc"
