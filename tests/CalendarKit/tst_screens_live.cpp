// The live views on the real, pinned clock (BQ_FAKE_NOW 2026-10-14 09:19, Day B): the countdown
// moves every second and the block list and timeline turn at the minute boundary, all three
// together, whenever they were built, and at once when the clock is set.
#include "CalendarKit/Engine/Clock.h"
#include "CalendarKit/Engine/Engine.h"
#include "CalendarKit/Screens/BlockList.h"
#include "CalendarKit/Screens/BoundaryTimer.h"
#include "CalendarKit/Screens/ClassCountdown.h"
#include "CalendarKit/Screens/DayTimeline.h"
#include "CalendarKit/Screens/MiniView.h"
#include "CalendarKit/Screens/TodayScreen.h"
#include "Platform/Wake.h"
#include "ThemeKit/DigitsLabel.h"
#include "tst_screens_fixture.h"

#include <QSignalSpy>
#include <QVBoxLayout>

using namespace CalendarKit;
using namespace ScreensFixture;

namespace {
QString current(const BlockList &list) {
    for (const BlockList::RowLook &r : list.looks())
        if (r.current) return r.title;
    return {};
}

QString onNow(const DayTimeline &timeline) {
    for (const DayTimeline::RowLook &r : timeline.looks())
        if (r.isNow) return r.title;
    return {};
}

QTime clockTime() {
    return Clock::now().toLocalTime().time();
}

// The block each view shows as the current one: the card's state, the list's and the timeline's mark.
QStringList shown(const ClassCountdown &card, const BlockList &list, const DayTimeline &timeline) {
    return {card.texts().value(0), current(list), onNow(timeline)};
}

// The three views of the current block in one window, shown.
struct Views {
    QWidget window;
    ClassCountdown *card;
    BlockList *list;
    DayTimeline *timeline;

    explicit Views(CalendarStore &store) {
        auto *col = new QVBoxLayout(&window);
        card = new ClassCountdown(store, false, &window);
        col->addWidget(card);
        const DayInfo today = store.engine()->info(Day::today());
        list = new BlockList(store, today, true, true, &window);
        col->addWidget(list);
        timeline = new DayTimeline(today, &window);
        col->addWidget(timeline);
        window.show();
    }
};

const QStringList shownBreak{"BREAK", "Break", "Break"};
const QStringList shownSpanish{"SPANISH", "Spanish", "Spanish"};
} // namespace

class TstScreensLive : public QObject {
    Q_OBJECT

private slots:
    void movesWithTheClock() {
        QCOMPARE(clockTime().toString("HH:mm"), QStringLiteral("09:19"));
        // Built late in the minute, not on the clock's start: the turn must still come at 9:20 sharp.
        Clock::advancePinned(57000);
        QCOMPARE(clockTime().toString("HH:mm:ss"), QStringLiteral("09:19:57"));
        Folder folder;
        CalendarStore store;
        const Views views(store);
        auto *card = views.card;
        auto *list = views.list;
        auto *timeline = views.timeline;

        QCOMPARE(shown(*card, *list, *timeline), shownBreak);
        const QString first = card->texts().at(2);
        // Each second the card counts down one.
        QTRY_VERIFY_WITH_TIMEOUT(card->texts().at(2) != first, 1500);
        const QString second = card->texts().at(2);
        QTRY_VERIFY_WITH_TIMEOUT(card->texts().at(2) != second, 1500);
        QCOMPARE(ClassCountdown::clock(second.mid(2).toInt() - 1), card->texts().at(2));

        // The first view to turn at 9:20 finds the others turned with it.
        QTRY_VERIFY_WITH_TIMEOUT(shown(*card, *list, *timeline) != shownBreak, 5000);
        QCOMPARE(shown(*card, *list, *timeline), shownSpanish);
        QVERIFY2(clockTime() < QTime(9, 20, 1), qPrintable(clockTime().toString("HH:mm:ss.zzz")));
        QCOMPARE(list->looks().first().title, QStringLiteral("Spanish")); // Break is over: dropped
        QVERIFY(timeline->looks().at(1).isPast);
    }

    // The clock set (a time sync, the student's own change) in the middle of a minute: the views
    // turn at once, and together, not each at its next boundary.
    void clockSetTurnsThemTogether() {
        Folder folder;
        CalendarStore store;
        const Views views(store);
        auto *card = views.card;
        auto *list = views.list;
        auto *timeline = views.timeline;
        const QStringList before = shown(*card, *list, *timeline);
        QCOMPARE(before, shownSpanish);

        // From Spanish (9:20–10:10) to Math (10:20–11:10), told as the kernel tells of a clock set.
        Clock::advancePinned(clockTime().msecsTo(QTime(10, 30, 30)));
        emit Platform::Wake::shared().clockChanged();
        QTRY_VERIFY_WITH_TIMEOUT(shown(*card, *list, *timeline) != before, 5000);
        QCOMPARE(shown(*card, *list, *timeline), (QStringList{"MATH", "Math", "Math"}));
    }

    // A hidden window (Hide Halvenor, a page not shown) keeps its views, and their clocks must not
    // wake the app; shown again they tick at once and run on.
    void hiddenViewsWakeNobody() {
        Folder folder;
        CalendarStore store;
        QWidget window;
        auto *col = new QVBoxLayout(&window);
        const DayInfo today = store.engine()->info(Day::today());
        col->addWidget(new ClassCountdown(store, false, &window));
        col->addWidget(new BlockList(store, today, true, true, &window));
        col->addWidget(new DayTimeline(today, &window));
        col->addWidget(new TodayScreen(store, &window));
        col->addWidget(new MiniView(store, MiniView::Open{}, &window));
        const QList<BoundaryTimer *> timers = window.findChildren<BoundaryTimer *>();
        QVERIFY(timers.size() >= 5); // each view's, and those of the views inside them
        const auto pending = [&] {
            return std::count_if(timers.begin(), timers.end(),
                                 [](BoundaryTimer *t) { return t->isActive(); });
        };
        QList<QSharedPointer<QSignalSpy>> ticks;
        for (BoundaryTimer *t : timers)
            ticks.append(QSharedPointer<QSignalSpy>::create(t, &BoundaryTimer::tick));

        // Made hidden: nothing pending.
        QCOMPARE(pending(), 0);
        window.show();
        QCOMPARE(pending(), timers.size());
        for (const auto &spy : std::as_const(ticks))
            QCOMPARE(spy->size(), 1);

        window.hide();
        QCOMPARE(pending(), 0);
        window.show();
        QCOMPARE(pending(), timers.size());
        for (const auto &spy : std::as_const(ticks))
            QCOMPARE(spy->size(), 2);

        // One the view itself stopped (a snapshot at a fixed moment) stays stopped when shown.
        window.hide();
        timers.first()->stop();
        window.show();
        QVERIFY(!timers.first()->isActive());
        QCOMPARE(ticks.first()->size(), 2);
        QCOMPARE(pending(), timers.size() - 1);
    }
};

HVN_SCREENS_TEST_MAIN(TstScreensLive)
#include "tst_screens_live.moc"
