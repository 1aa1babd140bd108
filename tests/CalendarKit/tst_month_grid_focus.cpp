// A click on a day of the month grid, with the real pointer under Xvfb: the keyboard goes to the
// day clicked, wherever it was (the day detail beside the grid, another day), so the arrow keys
// move on from there, and the grid's one Tab stop is that day. Over the fixture school on a pinned
// Wednesday (2026-10-14).
#include "CalendarKit/Screens/DayCell.h"
#include "CalendarKit/Screens/DayDetail.h"
#include "CalendarKit/Screens/MonthGrid.h"
#include "CalendarKit/Screens/MonthView.h"
#include "ThemeKit/Pointer.h"
#include "servers/Deadline.h"
#include "tst_screens_fixture.h"

using namespace CalendarKit;
using namespace ScreensFixture;

namespace {

DayCell *cellFor(MonthGrid *grid, const QString &key) {
    for (DayCell *cell : grid->cellWidgets())
        if (cell && cell->info().day.key == key) return cell;
    return nullptr;
}

QString focusName() {
    QWidget *w = QApplication::focusWidget();
    if (auto *cell = qobject_cast<DayCell *>(w)) return cell->info().day.key;
    return w ? QString::fromLatin1(w->metaObject()->className()) + QLatin1Char(' ') + w->accessibleName()
             : QStringLiteral("(nothing)");
}

// The first control of the day detail that Tab reaches.
QWidget *detailStop(DayDetail *detail) {
    for (QWidget *w : detail->findChildren<QWidget *>())
        if ((w->focusPolicy() & Qt::TabFocus) && w->isVisible() && w->isEnabled()) return w;
    return nullptr;
}

} // namespace

class TstMonthGridFocus : public QObject {
    Q_OBJECT

private slots:
    void clickPutsTheKeyboardOnTheDay_data() {
        QTest::addColumn<QString>("from"); // where the keyboard is before the click
        QTest::newRow("from the day detail") << "detail";
        QTest::newRow("from another day") << "2026-10-14";
    }
    void clickPutsTheKeyboardOnTheDay() {
        QFETCH(QString, from);
        Folder folder;
        CalendarStore store;
        MonthView view(store);
        view.resize(980, 700);
        view.show();
        view.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&view, HvnTest::deadlineMs()));
        QWidget *start =
            from == QLatin1String("detail") ? detailStop(view.detail()) : cellFor(view.grid(), from);
        QVERIFY(start);
        start->setFocus(Qt::TabFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), start);

        DayCell *clicked = cellFor(view.grid(), "2026-10-22");
        QVERIFY(clicked);
        QVERIFY(Pointer::clickAt(clicked->mapToGlobal(clicked->rect().center())));
        QTRY_COMPARE(store.selected(), Day("2026-10-22"));
        QTRY_COMPARE(focusName(), QStringLiteral("2026-10-22"));

        // The arrows go on from the day clicked.
        QVERIFY(Pointer::xdotool({"key", "Right"}));
        QTRY_COMPARE(focusName(), QStringLiteral("2026-10-23"));
        QVERIFY(Pointer::xdotool({"key", "Up"}));
        QTRY_COMPARE(focusName(), QStringLiteral("2026-10-16"));
        // One stop for the whole grid, on the day the keyboard left it at.
        QVERIFY(Pointer::xdotool({"key", "Tab"}));
        QTRY_VERIFY(!focusName().startsWith(QLatin1String("2026-")));
        QVERIFY(Pointer::xdotool({"key", "shift+Tab"}));
        QTRY_COMPARE(focusName(), QStringLiteral("2026-10-16"));
    }
};

HVN_SCREENS_TEST_MAIN(TstMonthGridFocus)
#include "tst_month_grid_focus.moc"
