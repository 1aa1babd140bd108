// The main view with its tabs, the welcome face and the views the facade hands out, on a pinned
// Wednesday (2026-10-14, 9:30).
#include "AccessibleNames.h"
#include "CalendarKit/App/FacadeViews.h"
#include "CalendarKit/Screens/CalendarScreen.h"
#include "CalendarKit/Screens/Disclosure.h"
#include "CalendarKit/Screens/HomeworkScreen.h"
#include "CalendarKit/Screens/MiniView.h"
#include "CalendarKit/Screens/TodayScreen.h"
#include "CalendarKit/Screens/WelcomeView.h"
#include "CalendarKit/Setup/SetupView.h"
#include "ThemeKit/ActionButton.h"
#include "ThemeKit/Label.h"
#include "ThemeKit/SegmentButton.h"
#include "ThemeKit/SegmentedPicker.h"
#include "ThemeKit/SystemColor.h"
#include "servers/Deadline.h"
#include "tst_screens_fixture.h"

#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

using namespace CalendarKit;
using namespace ScreensFixture;

namespace {
// A setup code made from the fixture school.
QString fixtureCode() {
    // The folder is declared before the store, here and in the tests, so it is in place when the
    // store is built and outlives it. The returned string is a copy that stays valid after both
    // are gone.
    Folder folder;
    CalendarStore store;
    return *store.setupCode(true);
}

// Gives QVERIFY a plain bool, so a failure logs the expression and not the tab the store was
// really on.
bool isTab(const CalendarStore &store, CalTab tab) {
    return store.tab() == tab;
}

// A null receiver covers every object of the thread, and naming DeferredDelete delivers only the
// pending deleteLater() calls. Timers and other posted events stay queued. Pointers to a replaced
// page or face are dangling after this call.
void settle() {
    // Faces and pages that were replaced go at the next turn of the event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
} // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data supplies the rows for the
// slot of the same name. Each test builds its own folder, store and views, so no tab or set-up
// carries over from one to the next.
class TstMainView : public QObject {
    Q_OBJECT

private slots:
    // Drives the link between store and screen both ways: the tab set in the store, then the tab
    // clicked in the picker. The screen is never shown, as QTest sends the clicks straight to the
    // segment widgets.
    void tabsFollowTheStore() {
        Folder folder;
        CalendarStore store;
        CalendarScreen screen(store);
        // welcome() is null as long as there is a set-up. The folder made without an argument
        // brings one, while Folder(false) in the welcome tests does not.
        QVERIFY(!screen.welcome());
        // Every tab, in tab order.
        QCOMPARE(screen.tabBar()->tags(), (QList<int>{int(CalTab::today), int(CalTab::calendar),
                                                      int(CalTab::homework), int(CalTab::setup)}));
        QCOMPARE(screen.tabBar()->segment(int(CalTab::setup))->text(), QStringLiteral("Setup"));
        QCOMPARE(screen.tabBar()->segment(int(CalTab::setup))->symbol(),
                 QStringLiteral("slider.horizontal.3"));
        QCOMPARE(screen.tabBar()->segment(int(CalTab::today))->text(), QStringLiteral("Today"));
        QCOMPARE(screen.tabBar()->segment(int(CalTab::today))->symbol(), QStringLiteral("clock"));
        QCOMPARE(screen.tabBar()->segment(int(CalTab::homework))->text(), QStringLiteral("Homework"));
        QCOMPARE(screen.tabBar()->segment(int(CalTab::homework))->symbol(), QStringLiteral("checklist"));
        QCOMPARE(screen.tabBar()->current(), int(CalTab::today));
        // qobject_cast gives null for a page of another class as well as for no page, so this one
        // check covers both.
        QVERIFY(qobject_cast<TodayScreen *>(screen.content()));

        // Set from outside (a tapped reminder): page and picker move together.
        store.setTab(CalTab::homework);
        // Compared without letting the event loop run, so the picker has to follow inside setTab()
        // and not in a queued call.
        QCOMPARE(screen.tabBar()->current(), int(CalTab::homework));
        auto *homework = qobject_cast<HomeworkScreen *>(screen.content());
        QVERIFY(homework);
        // Unfolding the list leaves a mark on this page object. The folded list found after the
        // round trip shows that the page was built anew and not kept.
        homework->doneGroup()->setExpanded(true);

        // Chosen in the picker: the store's tab changes.
        QTest::mouseClick(screen.tabBar()->segment(int(CalTab::today)), Qt::LeftButton);
        QVERIFY(isTab(store, CalTab::today));
        QVERIFY(qobject_cast<TodayScreen *>(screen.content()));
        // Back again: a fresh page, its done list folded.
        QTest::mouseClick(screen.tabBar()->segment(int(CalTab::homework)), Qt::LeftButton);
        // The first homework page is deleted by now, so the pointer is fetched again from
        // content() and never used with its old value.
        settle();
        homework = qobject_cast<HomeworkScreen *>(screen.content());
        QVERIFY(homework);
        QVERIFY(!homework->doneGroup()->isExpanded());

        // The Setup tab, chosen in the picker.
        QTest::mouseClick(screen.tabBar()->segment(int(CalTab::setup)), Qt::LeftButton);
        QVERIFY(isTab(store, CalTab::setup));
        QVERIFY(qobject_cast<SetupView *>(screen.content()));
    }

    // Keyboard alone: Tab reaches the chosen tab; the arrows, Home and End choose a tab, and Ctrl+Tab,
    // Ctrl+PgDn and their reverses do from inside the page too, as a tab widget's keys do.
    void tabsByKeyboard_data() {
        // Tabs, keys and modifiers travel as int, which Qt Test can store and print without
        // registering a type. The test casts them back where it uses them.
        QTest::addColumn<int>("from");
        QTest::addColumn<bool>("inPage");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("mods");
        QTest::addColumn<int>("to");
        const int ctrl = Qt::ControlModifier, none = Qt::NoModifier;
        const int today = int(CalTab::today), calendar = int(CalTab::calendar),
                  homework = int(CalTab::homework), setup = int(CalTab::setup);
        QTest::newRow("Right") << today << false << int(Qt::Key_Right) << none << calendar;
        QTest::newRow("Down") << calendar << false << int(Qt::Key_Down) << none << homework;
        // Today is the first tab and Setup the last, so a step left from Today has to wrap round
        // the end of the row.
        QTest::newRow("Left round to Setup") << today << false << int(Qt::Key_Left) << none << setup;
        QTest::newRow("End") << today << false << int(Qt::Key_End) << none << setup;
        QTest::newRow("Home") << setup << false << int(Qt::Key_Home) << none << today;
        QTest::newRow("Ctrl+Tab on the tab") << today << false << int(Qt::Key_Tab) << ctrl << calendar;
        QTest::newRow("Ctrl+Tab in the page") << today << true << int(Qt::Key_Tab) << ctrl << calendar;
        // Qt reports Shift+Tab as Key_Backtab with the Shift modifier still set, so the row sends
        // that pair plus Ctrl. Going back from Today wraps to Setup, as Left does.
        QTest::newRow("Ctrl+Shift+Tab in the page")
            << today << true << int(Qt::Key_Backtab) << int(Qt::ControlModifier | Qt::ShiftModifier) << setup;
        QTest::newRow("Ctrl+PgDn in the page") << homework << true << int(Qt::Key_PageDown) << ctrl << setup;
        QTest::newRow("Ctrl+PgUp in the page") << homework << true << int(Qt::Key_PageUp) << ctrl << calendar;
    }
    // Walks the focus from a plain field into the tab row, and on into the page if the row asks
    // for it, then sends the key to whatever holds the focus.
    void tabsByKeyboard() {
        QFETCH(int, from);
        QFETCH(bool, inPage);
        QFETCH(int, key);
        QFETCH(int, mods);
        QFETCH(int, to);
        Folder folder;
        CalendarStore store;
        // The tab is set before the screen exists, so the screen has to open on the store's tab
        // and not just on its first one.
        store.setTab(CalTab(from));
        QWidget window;
        // Qt's default Tab order follows the order in which the children are created, not their
        // places in the layout. The field is made before the screen so that one Tab from it leads
        // into the tab row.
        auto *field = new QLineEdit(&window);
        auto *screen = new CalendarScreen(store, &window);
        auto *col = new QVBoxLayout(&window);
        col->addWidget(field);
        col->addWidget(screen);
        window.show();
        window.activateWindow();
        // QApplication::focusWidget() stays null until the window is active, so all focus checks
        // below depend on this wait.
        QVERIFY(QTest::qWaitForWindowActive(&window, HvnTest::deadlineMs()));
        ThemeKit::SegmentedPicker *tabs = screen->tabBar();
        // One Tab from the control before the row: the chosen tab, whichever it is.
        field->setFocus(Qt::TabFocusReason);
        QTest::keyClick(field, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), tabs->segment(from));
        if (inPage) {
            // The chosen tab is the only stop in the row, so a second Tab leaves the row for the
            // page.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            // isAncestorOf() is false for the page itself and for null, so the focus has to be on
            // a control inside the page.
            QVERIFY(screen->content()->isAncestorOf(QApplication::focusWidget()));
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), Qt::KeyboardModifiers(mods));
        // The store and the picker are compared at once, as the switch happens while the key is
        // handled. Only the focus is waited for, since it may move on a later turn of the event
        // loop.
        QCOMPARE(int(store.tab()), to);
        QCOMPARE(tabs->current(), to);
        // The page went with its controls: the keyboard is on the new tab, the only stop of the row.
        QTRY_COMPARE(QApplication::focusWidget(), tabs->segment(to));
        // Exactly one segment may take part in Tab order. After Right from Today, for example,
        // Calendar has Qt::TabFocus and the other three do not, so Tab still passes the row in one
        // step.
        for (int tag : tabs->tags())
            QCOMPARE(bool(tabs->segment(tag)->focusPolicy() & Qt::TabFocus), tag == to);
    }

    // Checks the picker at the smallest window and at a wide one: centred, and never wider than
    // 460.
    void pickerAtTheSmallestSize() {
        Folder folder;
        CalendarStore store;
        CalendarScreen screen(store);
        QCOMPARE(screen.minimumSize(), QSize(720, 520));
        screen.resize(720, 520);
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen, HvnTest::deadlineMs()));
        const QRect picker = screen.tabBar()->geometry();
        QVERIFY(picker.width() <= 460);
        // QRect::right() is left + width - 1, hence the extra 1. A picker 460 wide has left 130
        // and right 589, which leaves 720 - 589 - 1 = 130 on the other side. One pixel of
        // difference is allowed because an odd remainder can't be halved.
        QVERIFY(qAbs(picker.left() - (720 - picker.right() - 1)) <= 1);
        screen.resize(1200, 700);
        // With room to spare the picker fills its limit exactly. The wait gives the layout time to
        // follow the resize.
        QTRY_COMPARE(screen.tabBar()->width(), 460);
    }

    void welcomeWithoutSetUp() {
        Folder folder(false);
        CalendarStore store;
        CalendarScreen screen(store);
        QVERIFY(screen.welcome());
        // The welcome face stands in for the whole main view, so callers have to expect null from
        // tabBar() and content() until there is a set-up.
        QVERIFY(!screen.tabBar());
        QVERIFY(!screen.content());
        WelcomeView *welcome = screen.welcome();
        QCOMPARE(welcome->presetButton()->text(), QStringLiteral("Tarrowby High School 2026–27"));
        QCOMPARE(welcome->starterButton()->text(), QStringLiteral("A different school"));
        QCOMPARE(welcome->codeField()->placeholderText(), QStringLiteral("BELLQUILL1:…"));
        QVERIFY(!welcome->useCodeButton()->isEnabled());
        // isHidden() tells whether the label itself was hidden. isVisible() would be false here in
        // any case, because the screen is never shown.
        QVERIFY(welcome->problemLabel()->isHidden());
    }

    void choosingASchool_data() {
        QTest::addColumn<bool>("preset");
        QTest::addColumn<QString>("school");
        QTest::newRow("preset") << true << "Tarrowby High School";
        QTest::newRow("starter") << false << "My school";
    }
    void choosingASchool() {
        QFETCH(bool, preset);
        QFETCH(QString, school);
        Folder folder(false);
        CalendarStore store;
        // Building the store must not write anything yet, or the saved set-up read below could
        // come from somewhere other than the click.
        QVERIFY(!folder.exists());
        CalendarScreen screen(store);
        screen.resize(900, 640);
        screen.show();
        // A QPointer turns null when its widget is deleted, so the test can watch the old face go
        // without touching freed memory.
        QPointer<WelcomeView> welcome = screen.welcome();
        QTest::mouseClick(preset ? welcome->presetButton() : welcome->starterButton(), Qt::LeftButton);
        // Read back right after the click with no wait, so the choice has to be saved before the
        // click handler returns. The next line checks that the saved data and the store's data
        // agree.
        QCOMPARE(folder.saved().setup->schoolName, school);
        QCOMPARE(folder.saved(), store.data());
        // The set-up is made: the tab bar, on the Setup tab, where the classes go.
        QVERIFY(isTab(store, CalTab::setup));
        QVERIFY(screen.tabBar());
        // The screen drops its pointer at once, but the face itself lives on until its deferred
        // delete. That is why its end is checked only after settle().
        QVERIFY(!screen.welcome());
        settle();
        QVERIFY(!welcome);
        QVERIFY(qobject_cast<SetupView *>(screen.content()));
        QCOMPARE(screen.tabBar()->current(), int(CalTab::setup));
    }

    void pastingACode_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("works");
        QTest::newRow("code") << fixtureCode() << true;
        QTest::newRow("code in blanks and line breaks") << " \n\t" + fixtureCode() + "\n  " << true;
        QTest::newRow("only blanks") << "   " << false;
        // The prefix BELLQUILL1: is 11 characters long, so mid(11) leaves the rest of the code
        // intact and only the prefix missing.
        QTest::newRow("no prefix") << fixtureCode().mid(11) << false;
        // The prefix stays and the last 12 characters go, as when a copy stops short of the end.
        QTest::newRow("broken") << fixtureCode().chopped(12) << false;
    }
    void pastingACode() {
        QFETCH(QString, typed);
        QFETCH(bool, works);
        Folder folder(false);
        CalendarStore store;
        CalendarScreen screen(store);
        screen.resize(900, 640);
        screen.show();
        WelcomeView *welcome = screen.welcome();
        welcome->codeField()->setText(typed);
        QVERIFY(welcome->useCodeButton()->isEnabled()); // anything typed, blanks too
        QTest::mouseClick(welcome->useCodeButton(), Qt::LeftButton);
        if (works) {
            QCOMPARE(folder.saved().setup->schoolName, QStringLiteral("Fixture High"));
            // A pasted code brings a finished set-up, so the screen opens on Today. Choosing a
            // school opens on Setup instead.
            QVERIFY(isTab(store, CalTab::today));
            QVERIFY(qobject_cast<TodayScreen *>(screen.content()));
            return;
        }
        // A refused code must leave no half-made set-up behind, neither in the store nor in the
        // folder.
        QVERIFY(!store.data().setup);
        QVERIFY(!folder.exists());
        QVERIFY(!welcome->problemLabel()->isHidden());
        QCOMPARE(welcome->problem(),
                 QStringLiteral("That code didn’t work. Copy the whole thing and try again."));
        QVERIFY(same(welcome->problemLabel()->color(), ThemeKit::SystemColor::red()));
        // The field keeps the text exactly as entered, blanks included, so a failed attempt can be
        // corrected in place.
        QCOMPARE(welcome->code(), typed);
        // Typing doesn't clear the line; only the next attempt replaces it.
        QTest::keyClicks(welcome->codeField(), "x");
        QVERIFY(!welcome->problemLabel()->isHidden());
    }

    void miniViewFromTheFacade() {
        Folder folder;
        CalendarStore store;
        QStringList calls;
        // The view comes back without a parent, so the caller owns it. Both callbacks note the
        // store's tab at the moment they run, which records the order of the calls and when the
        // switch happened in a single list.
        std::unique_ptr<QWidget> view(FacadeViews::miniView(
            store, [&] { calls.append("close, tab " + toString(store.tab())); },
            [&] { calls.append("hub, tab " + toString(store.tab())); }));
        auto *mini = qobject_cast<MiniView *>(view.get());
        QVERIFY(mini);
        QTest::mouseClick(mini->openButton(), Qt::LeftButton);
        // The pop-up closes before the tab switches and the hub opens.
        QCOMPARE(calls, (QStringList{"close, tab Today", "hub, tab Calendar"}));
        QTest::mouseClick(mini->setUpButton(), Qt::LeftButton);
        // mid(2) skips the first click's two entries. The store is still on Calendar from that
        // click, so the closing call reports Calendar and only the hub call reports Setup.
        QCOMPARE(calls.mid(2), (QStringList{"close, tab Calendar", "hub, tab Setup"}));
    }

    // The close callback deletes the mini view while its own button's click is still being
    // handled. Whatever follows in that handler, switching the tab and opening the hub, must not
    // use any member of the view.
    void closingThePopUpMayDeleteTheMiniView() {
        Folder folder;
        CalendarStore store;
        bool hub = false;
        // Declared ahead of the call because the lambda captures the variable by reference. It
        // reads the pointer only when the click comes, and by then it is set.
        QWidget *view = nullptr;
        view = FacadeViews::miniView(
            store, [&] { delete view; }, [&] { hub = true; });
        QTest::mouseClick(static_cast<MiniView *>(view)->setUpButton(), Qt::LeftButton);
        QVERIFY(hub);
        QVERIFY(isTab(store, CalTab::setup));
    }

    // On each tab (the done homework unfolded), on the welcome face and in the pop-up's mini view,
    // a screen reader tells every control apart and hears which tab is selected.
    void readByScreenReader_data() {
        // For the four tabs the face is the tab's own name as toString() gives it. The lower-case
        // names welcome and mini match no tab and pick the other two views.
        QTest::addColumn<QString>("face");
        QTest::addColumn<QStringList>("selected");
        QTest::newRow("today") << "Today" << QStringList{"Today"};
        QTest::newRow("calendar") << "Calendar" << QStringList{"Calendar"};
        QTest::newRow("homework") << "Homework" << QStringList{"Homework"};
        QTest::newRow("setup") << "Setup" << QStringList{"Setup"};
        QTest::newRow("welcome") << "welcome" << QStringList{};
        QTest::newRow("mini view") << "mini" << QStringList{};
    }
    void readByScreenReader() {
        QFETCH(QString, face);
        QFETCH(QStringList, selected);
        Folder folder(face != QLatin1String("welcome"));
        CalendarStore store;
        std::unique_ptr<QWidget> view;
        if (face == QLatin1String("mini")) {
            view.reset(FacadeViews::miniView(
                store, [] {}, [] {}));
        } else {
            auto *screen = new CalendarScreen(store);
            view.reset(screen);
            // No tab is named welcome, so on that row the loop sets nothing and the welcome face
            // stays up.
            for (CalTab tab : allCalTabs())
                if (toString(tab) == face) store.setTab(tab);
            settle();
            if (auto *homework = qobject_cast<HomeworkScreen *>(screen->content()))
                homework->doneGroup()->setExpanded(true);
        }
        view->resize(900, 700);
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view.get(), HvnTest::deadlineMs()));
        const QStringList faults = AccessibleNames::faults(view.get());
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
        // An empty list of faults would also come from finding no controls at all. This check
        // makes sure there was something to examine.
        QVERIFY(!AccessibleNames::controls(view.get()).isEmpty());
        QCOMPARE(AccessibleNames::selectedTabs(view.get()), selected);
    }

    // The two screens know nothing of each other, so a click in one can reach the other only
    // through the store. Both are declared after the store and so are destroyed before it, as they
    // refer to it.
    void twoMainViewsShareTheStore() {
        Folder folder;
        CalendarStore store;
        std::unique_ptr<QWidget> a(FacadeViews::mainView(store));
        std::unique_ptr<QWidget> b(FacadeViews::mainView(store));
        QVERIFY(a != b);
        auto *first = qobject_cast<CalendarScreen *>(a.get());
        auto *second = qobject_cast<CalendarScreen *>(b.get());
        QTest::mouseClick(first->tabBar()->segment(int(CalTab::homework)), Qt::LeftButton);
        QCOMPARE(second->tabBar()->current(), int(CalTab::homework));
        QVERIFY(qobject_cast<HomeworkScreen *>(second->content()));
    }
};

// The class with Q_OBJECT is defined in this .cpp, so its moc output has to be included after the
// class for the test to link.
HVN_SCREENS_TEST_MAIN(TstMainView)
#include "tst_mainview.moc"
