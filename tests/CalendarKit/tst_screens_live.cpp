// The live views on the real, pinned clock (BQ_FAKE_NOW 2026-10-14 09:19, Day B): the countdown
// moves every second and the block list and timeline turn at the minute boundary, all three
// together, whenever they were built.
#include "CalendarKit/Engine/Clock.h"
#include "CalendarKit/Engine/Engine.h"
#include "CalendarKit/Screens/BlockList.h"
#include "CalendarKit/Screens/ClassCountdown.h"
#include "CalendarKit/Screens/DayTimeline.h"
#include "ThemeKit/DigitsLabel.h"
#include "tst_screens_fixture.h"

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
        QWidget window;
        auto *col = new QVBoxLayout(&window);
        auto *card = new ClassCountdown(store, false, &window);
        col->addWidget(card);
        const DayInfo today = store.engine()->info(Day::today());
        auto *list = new BlockList(store, today, true, true, &window);
        col->addWidget(list);
        auto *timeline = new DayTimeline(today, &window);
        col->addWidget(timeline);
        window.show();

        QCOMPARE(card->texts().first(), QStringLiteral("BREAK"));
        QCOMPARE(current(*list), QStringLiteral("Break"));
        QCOMPARE(onNow(*timeline), QStringLiteral("Break"));
        const QString first = card->texts().at(2);
        // Each second the card counts down one.
        QTRY_VERIFY_WITH_TIMEOUT(card->texts().at(2) != first, 1500);
        const QString second = card->texts().at(2);
        QTRY_VERIFY_WITH_TIMEOUT(card->texts().at(2) != second, 1500);
        QCOMPARE(ClassCountdown::clock(second.mid(2).toInt() - 1), card->texts().at(2));

        QTRY_COMPARE_WITH_TIMEOUT(current(*list), QStringLiteral("Spanish"), 5000);
        QVERIFY2(clockTime() < QTime(9, 20, 1), qPrintable(clockTime().toString("HH:mm:ss.zzz")));
        QCOMPARE(onNow(*timeline), QStringLiteral("Spanish"));
        QCOMPARE(list->looks().first().title, QStringLiteral("Spanish")); // Break is over: dropped
        QVERIFY(timeline->looks().at(1).isPast);
        QCOMPARE(card->texts().first(), QStringLiteral("SPANISH"));
    }
};

HVN_SCREENS_TEST_MAIN(TstScreensLive)
#include "tst_screens_live.moc"
