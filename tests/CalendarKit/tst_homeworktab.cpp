// The Homework tab, its rows and the study-plan card, on a pinned Wednesday (2026-10-14, 16:00).
#include "CalendarKit/Screens/Disclosure.h"
#include "CalendarKit/Screens/HomeworkLine.h"
#include "CalendarKit/Screens/HomeworkLineList.h"
#include "CalendarKit/Screens/HomeworkScreen.h"
#include "CalendarKit/Screens/QuickAdd.h"
#include "CalendarKit/Setup/StudyPlanView.h"
#include "ThemeKit/ActionButton.h"
#include "ThemeKit/HVN.h"
#include "ThemeKit/Label.h"
#include "ThemeKit/Pill.h"
#include "ThemeKit/SymbolButton.h"
#include "ThemeKit/SymbolView.h"
#include "ThemeKit/SystemColor.h"
#include "tst_screens_fixture.h"

#include <QCursor>
#include <QDialog>
#include <QEnterEvent>
#include <QMenu>
#include <QScrollBar>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QWheelEvent>

using namespace CalendarKit;
using namespace ScreensFixture;
using ThemeKit::HVN::danger;
using ThemeKit::HVN::ink;
using ThemeKit::HVN::muted;

namespace {
// Reads the titles in the order of the list's rows, so comparing the result with a list of strings
// checks the order as well as which rows are there.
QStringList titles(const HomeworkLineList *list) {
    QStringList out;
    for (const HomeworkLine *line : list->lines())
        out.append(line->homework().title);
    return out;
}

// Gives the first item with that title, so a test's titles must be unique. The reference points
// into the store's own list: use it before the next edit, or copy it as choosingAKindStoresIt
// does.
const Homework &item(const CalendarStore &store, const QString &title) {
    for (const Homework &h : store.data().homework)
        if (h.title == title) return h;
    // A missing title is a mistake in the test data, not a result to compare. qFatal ends the
    // program, which is why no return follows.
    qFatal("no homework %s", qPrintable(title));
}

// Finds a row anywhere below the screen, whichever bucket or group holds it. isHidden reads the
// row's own flag, so rows of a screen that was not shown, or of a closed group, still count, while
// rows hidden themselves are passed over. The result is null when nothing matches, and most
// callers use it unchecked.
HomeworkLine *lineOf(const HomeworkScreen &screen, const QString &title) {
    for (HomeworkLine *line : screen.findChildren<HomeworkLine *>())
        if (line->homework().title == title && !line->isHidden()) return line;
    return nullptr;
}

// Sends the enter or leave event straight to the widget. The real pointer stays where it is, so
// the result does not depend on where it happens to be on the machine running the tests.
void hover(QWidget *w, bool inside) {
    if (inside) {
        QEnterEvent e(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
        QApplication::sendEvent(w, &e);
    } else {
        QEvent e(QEvent::Leave);
        QApplication::sendEvent(w, &e);
    }
}

// Searches depth first and tests an entry's own text before its submenu. That is how
// choosingAKindStoresIt reaches "Homework" inside "Type" without opening a menu. A text that is
// nowhere in the tree gives null.
QAction *action(QMenu *menu, const QString &text) {
    for (QAction *a : menu->actions()) {
        if (a->text() == text) return a;
        if (a->menu())
            if (QAction *inner = action(a->menu(), text)) return inner;
    }
    return nullptr;
}

// Leaves the kind unset, so the plan has to work it out from the title: "Bio quiz" comes out with
// the test symbol and "Worksheet" with the document one.
Homework homework(const QString &title, const QString &cls, const QString &due, bool done = false) {
    Homework h;
    h.title = title;
    h.className = cls;
    h.due = Day(due);
    h.done = done;
    return h;
}
} // namespace

// Each test declares its Folder first, then the CalendarStore, then the widgets. Locals are
// destroyed in reverse, so the widgets go before the store they were given; keep that order in new
// tests.
class TstHomeworkTab : public QObject {
    Q_OBJECT

private slots:
    void groupsByDueDay() {
        Folder folder;
        CalendarStore store;
        HomeworkScreen screen(store);
        // The whole list is compared, so this fixes the order of the buckets from overdue to
        // upcoming as well as their presence.
        QCOMPARE(screen.shownBuckets(),
                 (QList<DueBucket>{DueBucket::overdue, DueBucket::today, DueBucket::tomorrow, DueBucket::week,
                                   DueBucket::upcoming}));
        QCOMPARE(titles(screen.bucketList(DueBucket::overdue)), QStringList{"Vocab quiz"});
        QCOMPARE(titles(screen.bucketList(DueBucket::today)), QStringList{"Read chapter 4"});
        // Same due day: the one added first comes first.
        QCOMPARE(titles(screen.bucketList(DueBucket::tomorrow)), (QStringList{"Worksheet 3", "Lab report"}));
        // These two rows hold the edge between the buckets. From Oct 14 the seventh day is Oct 21,
        // which still belongs to the week, and Oct 22 is the first day past it.
        QCOMPARE(titles(screen.bucketList(DueBucket::week)), QStringList{"Essay draft"});   // in 7 days
        QCOMPARE(titles(screen.bucketList(DueBucket::upcoming)), QStringList{"Unit test"}); // in 8 days
        QCOMPARE(screen.bucketTitle(DueBucket::week)->fullText(), QStringLiteral("Next 7 days"));
        QCOMPARE(screen.bucketTitle(DueBucket::upcoming)->fullText(), QStringLiteral("Coming up"));
        QVERIFY(same(screen.bucketTitle(DueBucket::overdue)->color(), danger()));
        QVERIFY(same(screen.bucketTitle(DueBucket::today)->color(), ink()));
        QVERIFY(!screen.showsEmptyText());
        // The screen is not shown in this test, so isVisible would be false for everything in it.
        // isHidden asks only whether the group itself was hidden.
        QVERIFY(!screen.doneGroup()->isHidden());
    }

    // The "red" column is separate from the text because the wording alone does not decide it:
    // "Was due" appears on an overdue row and on a done one. An empty capsule text means that the
    // capsule must be hidden.
    void rows_data() {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("due");
        QTest::addColumn<bool>("red");
        QTest::addColumn<QString>("capsule");
        QTest::addColumn<bool>("feed");
        QTest::addColumn<QString>("symbol");
        // Yesterday has no wording of its own: Oct 13, one day back, is written as a date, while
        // today and tomorrow are named. Past dates leave out the weekday that later ones carry.
        QTest::newRow("overdue") << "Vocab quiz"
                                 << "Was due Oct 13" << true << "Spanish" << false << "checkmark.seal";
        QTest::newRow("today") << "Read chapter 4"
                               << "Due today" << false << "English" << false << "doc.text";
        QTest::newRow("no class") << "Worksheet 3"
                                  << "Due tomorrow" << false << "" << false << "doc.text";
        QTest::newRow("a week out") << "Essay draft"
                                    << "Due Wed, Oct 21" << false << "English" << false << "hammer";
        QTest::newRow("from the feed") << "Unit test"
                                       << "Due Thu, Oct 22" << false << "Math" << true << "checkmark.seal";
        // Done items are never red, however late.
        QTest::newRow("done and late") << "Map quiz"
                                       << "Was due Oct 12" << false << "History" << false << "checkmark.seal";
    }
    void rows() {
        QFETCH(QString, title);
        QFETCH(QString, due);
        QFETCH(bool, red);
        QFETCH(QString, capsule);
        QFETCH(bool, feed);
        QFETCH(QString, symbol);
        Folder folder;
        CalendarStore store;
        // The row is built on its own, without a screen around it, so what follows depends on the
        // item and the pinned day and not on the bucket it would land in.
        HomeworkLine line(store, item(store, title));
        QCOMPARE(line.dueLabel()->fullText(), due);
        QVERIFY(same(line.dueLabel()->color(), red ? ThemeKit::SystemColor::red() : muted()));
        // Compared as two flags, so that a capsule shown without a class fails as well as one
        // missing from an item that has a class.
        QCOMPARE(!line.classCapsule()->isHidden(), !capsule.isEmpty());
        QCOMPARE(line.classCapsule()->text(), capsule);
        QCOMPARE(!line.feedMark()->isHidden(), feed);
        // The text is checked for each data row, also where the mark is hidden, so it has to be
        // set whether or not the item came from the feed.
        QCOMPARE(line.feedMark()->text(), QStringLiteral("SCHOOLOGY"));
        QCOMPARE(line.kindSymbol()->name(), symbol);
        // Only the "done and late" data row takes the done side of the checks below: struck out,
        // muted, filled circle, and a tool tip that offers the way back.
        const bool done = line.homework().done;
        QCOMPARE(line.titleLabel()->font().strikeOut(), done);
        QVERIFY(same(line.titleLabel()->color(), done ? muted() : ink()));
        QCOMPARE(line.doneButton()->name(),
                 done ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("circle"));
        QCOMPARE(line.doneButton()->toolTip(),
                 done ? QStringLiteral("Mark as not done") : QStringLiteral("Mark as done"));
    }

    void doneGroupAndToggling() {
        Folder folder;
        CalendarStore store;
        HomeworkScreen screen(store);
        // The count is part of the title, so it can be read while the group is closed, which is
        // how it starts.
        QCOMPARE(screen.doneGroup()->title(), QStringLiteral("Done (3)"));
        QVERIFY(!screen.doneGroup()->isExpanded());
        // Latest due day first; equal due days keep their stored order.
        QCOMPARE(titles(screen.doneList()), (QStringList{"Map quiz", "Poster", "Old worksheet"}));

        QTest::mouseClick(lineOf(screen, "Read chapter 4")->doneButton(), Qt::LeftButton);
        QVERIFY(item(store, "Read chapter 4").done);
        // The click has to change the saved copy as well as the one in memory.
        QCOMPARE(folder.saved(), store.data());
        // Either an emptied list or a hidden one will do here. The firm check is the next one: a
        // bucket without items is no longer among those shown.
        QVERIFY(screen.bucketList(DueBucket::today)->isHidden() ||
                titles(screen.bucketList(DueBucket::today)).isEmpty());
        QVERIFY(!screen.shownBuckets().contains(DueBucket::today));
        QCOMPARE(screen.doneGroup()->title(), QStringLiteral("Done (4)"));
        // Read chapter 4 is due Oct 14, later than the Oct 12 of Map quiz, so it enters at the top
        // and not at the end.
        QCOMPARE(titles(screen.doneList()),
                 (QStringList{"Read chapter 4", "Map quiz", "Poster", "Old worksheet"}));

        screen.doneGroup()->toggle();
        // The first row is Read chapter 4, as the comparison above has just shown, so this click
        // undoes the earlier one and the item returns to its bucket.
        QTest::mouseClick(screen.doneList()->lines().first()->doneButton(), Qt::LeftButton);
        QVERIFY(!item(store, "Read chapter 4").done);
        QCOMPARE(titles(screen.bucketList(DueBucket::today)), QStringList{"Read chapter 4"});
        QCOMPARE(screen.doneGroup()->title(), QStringLiteral("Done (3)"));
    }

    void clearDoneHomework() {
        Folder folder;
        CalendarStore store;
        // A copy, taken before the click, so the expected list is worked out from the old data and
        // not from what the store holds afterwards.
        const QList<Homework> before = store.data().homework;
        HomeworkScreen screen(store);
        screen.doneGroup()->setExpanded(true);
        QCOMPARE(screen.clearButton()->text(), QStringLiteral("Clear done homework"));
        QSignalSpy changes(&store, &CalendarStore::dataChanged);
        QTest::mouseClick(screen.clearButton(), Qt::LeftButton);
        // Three items are removed with one signal, so clearing has to be a single edit. One edit
        // per item would count 3 here.
        QCOMPARE(changes.count(), 1);
        QList<Homework> open;
        for (const Homework &h : before)
            if (!h.done) open.append(h);
        QCOMPARE(store.data().homework, open); // every open item, in stored order
        QCOMPARE(folder.saved().homework, open);
        QVERIFY(screen.doneGroup()->isHidden());
        QCOMPARE(screen.shownBuckets().size(), 5);
    }

    // Clearing from the bottom of a long page, by a click or by the keyboard: the page stays where it
    // was (as far as what is left reaches) and the keyboard stays there too, on what was above the
    // done group, not at the top of the page.
    void clearingKeepsThePlace_data() {
        // With open homework left, the place to land is "Unit test", the one row of the last
        // bucket and so the nearest thing above the done group. Without any, the empty text takes
        // that part.
        QTest::addColumn<bool>("byKeyboard");
        QTest::addColumn<bool>("keepOpen");
        QTest::addColumn<QString>("landsOn"); // the row's title, or "" for the empty text
        QTest::newRow("clicked") << false << true << "Unit test";
        QTest::newRow("Space on the button") << true << true << "Unit test";
        QTest::newRow("only done homework") << true << false << "";
    }
    void clearingKeepsThePlace() {
        QFETCH(bool, byKeyboard);
        QFETCH(bool, keepOpen);
        QFETCH(QString, landsOn);
        Folder folder;
        CalendarStore store;
        if (!keepOpen)
            store.edit([](AppData &d) { d.homework.removeIf([](const Homework &h) { return !h.done; }); });
        // Focus and scrolling need a real, active window, unlike most tests here. At 300 pixels
        // high it is too short for the page, so there is something to scroll.
        QWidget window;
        auto *col = new QVBoxLayout(&window);
        auto *screen = new HomeworkScreen(store, &window);
        col->addWidget(screen);
        window.resize(800, 300);
        window.show();
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        screen->doneGroup()->setExpanded(true);
        QScrollBar *bar = screen->verticalScrollBar();
        // The page's length with the group open.
        const auto layOut = [] {
            // Laying out one widget can post a request for the widget around it, so a single pass
            // might stop halfway. Several passes let the new sizes travel outwards before the
            // scroll range is read.
            for (int pass = 0; pass < 4; ++pass)
                QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        };
        layOut();
        // Without a range to scroll, the checks on position further down would pass without
        // testing anything.
        QVERIFY(bar->maximum() > 0);
        const int longest = bar->maximum();
        bar->setValue(longest);
        const int scrolled = bar->value();

        if (byKeyboard) {
            // A button has to hold the focus for Space to press it, so the keyboard case starts
            // with the focus on the very button whose group is about to go.
            screen->clearButton()->setFocus(Qt::TabFocusReason);
            QTest::keyClick(screen->clearButton(), Qt::Key_Space);
        } else {
            QTest::mouseClick(screen->clearButton(), Qt::LeftButton);
        }
        QVERIFY(screen->doneGroup()->isHidden());
        // The cast gives both branches one type, since a conditional needs a common one. lineOf
        // may return null here, and the next line checks it.
        QWidget *place =
            landsOn.isEmpty() ? static_cast<QWidget *>(screen->emptyText()) : lineOf(*screen, landsOn);
        QVERIFY(place);
        QWidget *focus = QApplication::focusWidget();
        // The focus may sit on the row itself or on something inside it, such as a button. On
        // failure the message names the widget that had it, or says "nothing".
        QVERIFY2(focus && (focus == place || place->isAncestorOf(focus)),
                 qPrintable(focus ? focus->metaObject()->className() + (" " + focus->accessibleName())
                                  : QStringLiteral("nothing")));
        // Once the page has settled to its new length: where it was, or its new end if that is less.
        QTRY_VERIFY(bar->maximum() < longest);
        layOut();
        QCoreApplication::processEvents();
        // If the page was scrolled to 500 and its new end is 320, this expects 320. A jump to the
        // top would give 0 and fail.
        QCOMPARE(bar->value(), std::min(scrolled, bar->maximum()));
        // Settling the layout must not move the focus again: it has to be the same widget as right
        // after the clearing, not just one in the same row.
        QCOMPARE(QApplication::focusWidget(), focus);
        // The focused widget's rectangle is translated into the viewport's coordinates and must
        // lie wholly inside it, so a row that is cut off at an edge fails.
        const QRect seen = QRect(focus->mapTo(screen->viewport(), QPoint(0, 0)), focus->size());
        QVERIFY(screen->viewport()->rect().contains(seen));
    }

    void emptyStates_data() {
        QTest::addColumn<bool>("keepDone");
        QTest::newRow("no homework") << false;
        QTest::newRow("only done homework") << true;
    }
    void emptyStates() {
        QFETCH(bool, keepDone);
        Folder folder;
        CalendarStore store;
        store.edit([&](AppData &d) {
            // With keepDone false the first half is true for each item and the list ends up empty.
            // With keepDone true only the open items go.
            d.homework.removeIf([&](const Homework &h) { return !keepDone || !h.done; });
        });
        QWidget window;
        auto *screen = new HomeworkScreen(store, &window);
        QCOMPARE(screen->showsEmptyText(), true);
        QCOMPARE(screen->emptyText()->fullText(),
                 QStringLiteral("Nothing to do. Add homework above when you get some."));
        QVERIFY(screen->shownBuckets().isEmpty());
        // The window is not shown, so isVisibleTo is asked instead: would this be visible if the
        // screen were? Unlike isHidden it also takes the parents in between into account.
        QCOMPARE(screen->doneGroup()->isVisibleTo(screen), keepDone);
        QVERIFY(!screen->doneGroup()->isExpanded());
        QVERIFY(screen->quickAdd()->isVisibleTo(screen));
        // Nothing for the planner to schedule: no card at all.
        QVERIFY(!screen->studyPlan()->isVisibleTo(screen));
    }

    void hoverAndContextMenu() {
        Folder folder;
        CalendarStore store;
        HomeworkScreen screen(store);
        HomeworkLine *line = lineOf(screen, "Lab report");
        QVERIFY(line->deleteButton()->isHidden());
        hover(line, true);
        QVERIFY(line->hover());
        QVERIFY(!line->deleteButton()->isHidden());
        QCOMPARE(line->deleteButton()->toolTip(), QStringLiteral("Delete"));
        hover(line, false);
        QVERIFY(line->deleteButton()->isHidden());

        // The caller owns the menu that makeMenu returns. It is not opened: its actions are read
        // and triggered directly, so no popup waits for input.
        std::unique_ptr<QMenu> menu(line->makeMenu());
        QStringList texts;
        for (QAction *a : menu->actions())
            if (!a->isSeparator()) texts.append(a->text());
        QCOMPARE(texts, (QStringList{"Mark as Done", "Type", "Delete"}));
        // "Delete" reads as destructive: its text is drawn in the danger colour, the others not.
        // (Text is antialiased: a pixel counts when it leans the way the danger colour does.)
        const auto drawsRed = [&](const QString &text) {
            // The menu has not been shown, so it needs a size before the places of its entries can
            // be asked for and drawn.
            menu->adjustSize();
            const QImage row = menu->grab(menu->actionGeometry(action(menu.get(), text))).toImage();
            for (int y = 0; y < row.height(); ++y)
                for (int x = 0; x < row.width(); ++x)
                    if (const QColor c = row.pixelColor(x, y); c.red() - c.green() > 60) return true;
            return false;
        };
        // Guards the threshold itself: the danger colour in this palette must pass the same test
        // as the pixels. A grey has equal red and green and gives 0, so plain text and background
        // stay well below 60.
        QVERIFY(ThemeKit::HVN::danger().resolve(menu->palette()).red() -
                    ThemeKit::HVN::danger().resolve(menu->palette()).green() >
                60);
        QVERIFY(drawsRed("Delete"));
        QVERIFY(!drawsRed("Mark as Done"));
        QStringList kinds;
        // Puts a star after the checked kind, so one comparison covers the entries, their order
        // and which of them is chosen.
        for (QAction *a : action(menu.get(), "Type")->menu()->actions())
            kinds.append(a->text() + (a->isChecked() ? "*" : ""));
        // "report" in the title makes it a project until a kind is chosen.
        QCOMPARE(kinds, (QStringList{"Homework", "Test or quiz", "Project or essay*"}));

        action(menu.get(), "Mark as Done")->trigger();
        QVERIFY(item(store, "Lab report").done);

        // The context menu deletes without hovering.
        HomeworkLine *other = lineOf(screen, "Essay draft");
        // The row is looked up again after the edit above, and this one gets no hover event, so
        // deleting here cannot depend on the delete button being shown.
        std::unique_ptr<QMenu> otherMenu(other->makeMenu());
        action(otherMenu.get(), "Delete")->trigger();
        QVERIFY(std::none_of(store.data().homework.cbegin(), store.data().homework.cend(),
                             [](const Homework &h) { return h.title == "Essay draft"; }));
        QCOMPARE(folder.saved(), store.data());
    }

    void deleteButton() {
        Folder folder;
        CalendarStore store;
        HomeworkScreen screen(store);
        HomeworkLine *line = lineOf(screen, "Vocab quiz");
        hover(line, true);
        QTest::mouseClick(line->deleteButton(), Qt::LeftButton);
        // The store starts with nine items, six open and three done, so eight are left. Vocab quiz
        // was alone in its bucket, which therefore goes too.
        QCOMPARE(store.data().homework.size(), 8);
        QVERIFY(!screen.shownBuckets().contains(DueBucket::overdue));
    }

    void choosingAKindStoresIt_data() {
        QTest::addColumn<QString>("choice");
        QTest::addColumn<HomeworkKind>("kind");
        QTest::newRow("another kind") << "Homework" << HomeworkKind::assignment;
        // The guessed kind, chosen by hand, is stored too: the title no longer decides.
        QTest::newRow("the guessed kind") << "Project or essay" << HomeworkKind::project;
    }
    void choosingAKindStoresIt() {
        QFETCH(QString, choice);
        QFETCH(HomeworkKind, kind);
        Folder folder;
        CalendarStore store;
        const Homework before = item(store, "Lab report");
        // The test means something only if no kind is stored yet; until then the title decides.
        QVERIFY(!before.kindSaved);
        HomeworkLine line(store, before);
        std::unique_ptr<QMenu> menu(line.makeMenu());
        QSignalSpy changes(&store, &CalendarStore::dataChanged);
        action(menu.get(), choice)->trigger();
        // Counts for "the guessed kind" as well: the kind shown stays the same there, yet the
        // choice must still be written and announced.
        QCOMPARE(changes.count(), 1);
        QVERIFY(item(store, "Lab report").kindSaved == std::optional(kind));
        QCOMPARE(folder.saved(), store.data());
        // Retitling no longer changes it.
        store.edit([](AppData &d) {
            for (Homework &h : d.homework)
                if (h.title == "Lab report") h.title = "Lab quiz";
        });
        // "quiz" in a title would be guessed as a test, which is neither of the kinds chosen in
        // the data rows. The check can pass only if the stored kind wins over the new title.
        QVERIFY(item(store, "Lab quiz").kind() == kind);
    }

    void studyPlanNights() {
        Folder folder;
        CalendarStore store;
        // Worksheet is due tomorrow, which leaves one night for it. Bio quiz is due on Saturday
        // the 17th and is spread over the nights of the 14th, 15th and 16th, with the longest
        // session, 40 minutes, last.
        store.edit([](AppData &d) {
            d.homework = {homework("Worksheet", "", "2026-10-15"),
                          homework("Bio quiz", "Biology", "2026-10-17")};
        });
        QWidget window;
        auto *plan = new StudyPlanView(store, &window);
        QVERIFY(plan->isVisibleTo(&window));
        QVERIFY(plan->isOpen());
        const QList<StudyPlanView::Night> nights = plan->nights();
        QCOMPARE(nights.size(), 3);
        QCOMPARE(nights[0].name, QStringLiteral("Tonight"));
        // The sum of the night's two rows, 30 and 25 minutes.
        QCOMPARE(nights[0].total, QStringLiteral("55 min"));
        QCOMPARE(nights[0].rows,
                 (QList<StudyPlanView::Row>{{"doc.text", "Finish Worksheet", "", "30 min"},
                                            {"checkmark.seal", "Study for Bio quiz", "Biology", "25 min"}}));
        QCOMPARE(nights[1].name, QStringLiteral("Tomorrow night"));
        QCOMPARE(nights[1].total, QStringLiteral("25 min"));
        QCOMPARE(nights[2].name, QStringLiteral("Friday, Oct 16"));
        QCOMPARE(nights[2].rows,
                 (QList<StudyPlanView::Row>{{"checkmark.seal", "Study for Bio quiz", "Biology", "40 min"}}));
        // The card shows what it holds: a row without a class has no class text.
        const QList<ThemeKit::Label *> labels = plan->findChildren<ThemeKit::Label *>();
        QStringList shown;
        // findChildren also returns labels that are hidden, so they are filtered here. The
        // Worksheet row is the one without a class, and a visible label for it would break the
        // picture.
        for (const ThemeKit::Label *l : labels)
            if (l->isVisibleTo(plan)) shown.append(l->fullText());
        QCOMPARE(shown.count("Biology"), 3); // of four rows
        QVERIFY(shown.contains("Finish Worksheet"));

        plan->disclosure()->toggle();
        QVERIFY(!plan->isOpen());
        QVERIFY(!plan->disclosure()->bodyWidget()->isVisibleTo(plan));

        // Done and late homework drop out; with nothing left the card goes.
        store.edit([](AppData &d) {
            d.homework[0].done = true;
            d.homework[1].due = Day("2026-10-13");
        });
        QVERIFY(plan->nights().isEmpty());
        QVERIFY(!plan->isVisibleTo(&window));
    }

    void studyPlanShowsSevenNights() {
        Folder folder;
        CalendarStore store;
        store.edit([](AppData &d) {
            // Sheet i is due i days after Oct 14, so the nine nights would run from Oct 14 to Oct
            // 22. The items are added from the last to the first, so the order of the nights has
            // to come from the dates and not from the list.
            d.homework.clear();
            // Nine assignments due on nine days: one "Finish" night before each.
            for (int i = 9; i >= 1; --i)
                d.homework.append(
                    homework(QStringLiteral("Sheet %1").arg(i), "Math", Day("2026-10-14").adding(i).key));
        });
        QWidget window;
        auto *plan = new StudyPlanView(store, &window);
        QCOMPARE(plan->nights().size(), 7);
        QCOMPARE(plan->nights().first().day, Day("2026-10-14"));
        // Seven nights from Oct 14 end on Oct 20. Sheet 7 is due on Oct 21, so the night before it
        // is the last one to fit; sheets 8 and 9 are left out.
        QCOMPARE(plan->nights().last().day, Day("2026-10-20"));
        QCOMPARE(plan->nights().last().rows.first().text, QStringLiteral("Finish Sheet 7"));
    }
};

HVN_SCREENS_TEST_MAIN(TstHomeworkTab)
#include "tst_homeworktab.moc"
