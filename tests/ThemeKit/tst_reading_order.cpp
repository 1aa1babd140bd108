// Tab follows the order the eye reads a window (top to bottom, then along each row), whatever
// order its controls were made in: rows added late, a fold-out's body filled as it opens, a
// scrolled area, a grid, a right-to-left row, a sidebar beside its page and a stacked page made on
// first visit. The window's own focus chain is read first (what a screen reader and Qt see
// without a key), then walked with Tab and Shift+Tab.
#include "ThemeKit/Access/OptionGroup.h"
#include "ThemeKit/Access/ReadingOrder.h"
#include "ThemeKit/Theme.h"
#include "ThemeTestMain.h"
#include "servers/Deadline.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <functional>

namespace {

using Step = std::function<void(QWidget *window)>;

QLineEdit *field(const QString &name) {
    auto *f = new QLineEdit;
    f->setObjectName(name);
    return f;
}

QPushButton *button(const QString &name) {
    auto *b = new QPushButton(name);
    b->setObjectName(name);
    b->setFocusPolicy(Qt::StrongFocus);
    return b;
}

template <class T> T *child(QWidget *window, const QString &name) {
    return window->findChild<T *>(name);
}

// What Tab reaches, in the window's focus chain from the window on.
QStringList chain(QWidget *window) {
    QStringList names;
    for (QWidget *w = window->nextInFocusChain(); w && w != window; w = w->nextInFocusChain())
        if ((w->focusPolicy() & Qt::TabFocus) && w->isVisible() && w->isEnabled() && !w->focusProxy())
            names.append(w->objectName());
    return names;
}

// Names of the widgets holding the focus after each press of `key` (with `modifiers`).
QStringList walk(QWidget *window, QWidget *from, int presses, Qt::Key key) {
    from->setFocus(Qt::TabFocusReason);
    QStringList names;
    for (int i = 0; i < presses && QApplication::focusWidget(); ++i) {
        QTest::keyClick(window->windowHandle(), key,
                        key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
        names.append(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString());
    }
    return names;
}

// A component of its own (a view's form row, card, list or page), as against a plain widget that
// only lays others out.
class Section : public QWidget {
public:
    explicit Section(const QString &name) { setObjectName(name); }
};

// A page of a window: a search field, a row that adds (a title above, a class and Add beside each
// other in a plain row), a list of two cards, a done section; a footer link below the page.
void buildPage(QWidget *window) {
    auto *col = new QVBoxLayout(window);
    auto *page = new Section("page");
    auto *pageCol = new QVBoxLayout(page);
    pageCol->addWidget(field("search"));
    auto *add = new Section("add row");
    auto *addCol = new QVBoxLayout(add);
    addCol->addWidget(field("title"));
    auto *line = new QWidget;
    auto *lineRow = new QHBoxLayout(line);
    lineRow->addWidget(field("class"));
    lineRow->addWidget(button("add"));
    addCol->addWidget(line);
    pageCol->addWidget(add);
    auto *list = new Section("list");
    auto *listCol = new QVBoxLayout(list);
    for (const char *n : {"1", "2"}) {
        auto *card = new Section(QStringLiteral("card ") + n);
        auto *cardRow = new QHBoxLayout(card);
        cardRow->addWidget(button(QStringLiteral("test ") + n));
        cardRow->addWidget(button(QStringLiteral("remove ") + n));
        listCol->addWidget(card);
    }
    pageCol->addWidget(list);
    auto *done = new Section("done");
    auto *doneCol = new QVBoxLayout(done);
    doneCol->addWidget(button("done 1"));
    doneCol->addWidget(button("clear"));
    pageCol->addWidget(done);
    col->addWidget(page);
    col->addWidget(button("terms"));
}

} // namespace

Q_DECLARE_METATYPE(Step)

class TstReadingOrder : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { ThemeKit::Theme::shared().apply(); }

    void tabFollowsReadingOrder_data() {
        QTest::addColumn<Step>("build");
        QTest::addColumn<Step>("later");
        QTest::addColumn<QStringList>("order");

        // A list's row added under its own Add button once the window is up.
        QTest::newRow("row added late") << Step([](QWidget *w) {
            auto *col = new QVBoxLayout(w);
            col->addWidget(field("first"));
            auto *list = new QWidget;
            list->setObjectName("list");
            new QVBoxLayout(list);
            col->addWidget(list);
            col->addWidget(button("add"));
            col->addWidget(field("last"));
        }) << Step([](QWidget *w) {
            auto *list = child<QWidget>(w, "list");
            auto *row = new QWidget(list);
            auto *line = new QHBoxLayout(row);
            line->addWidget(field("new"));
            line->addWidget(button("remove"));
            list->layout()->addWidget(row);
        }) << QStringList{"first", "new", "remove", "add", "last"};

        // A fold-out whose items are made as it opens, above a Clear button made with the body.
        QTest::newRow("fold-out opened") << Step([](QWidget *w) {
            auto *col = new QVBoxLayout(w);
            col->addWidget(button("header"));
            auto *body = new QWidget;
            body->setObjectName("body");
            auto *bodyCol = new QVBoxLayout(body);
            bodyCol->addWidget(button("clear"));
            body->hide();
            col->addWidget(body);
            col->addWidget(field("after"));
        }) << Step([](QWidget *w) {
            auto *body = child<QWidget>(w, "body");
            auto *bodyCol = static_cast<QVBoxLayout *>(body->layout());
            bodyCol->insertWidget(0, button("item 1"));
            bodyCol->insertWidget(1, button("item 2"));
            body->show();
        }) << QStringList{"header", "item 1", "item 2", "clear", "after"};

        // A scrolling area scrolled to its end, with a field put above it after it was made.
        QTest::newRow("scroll area") << Step([](QWidget *w) {
            auto *col = new QVBoxLayout(w);
            auto *area = new QScrollArea;
            area->setObjectName("area");
            area->setFocusPolicy(Qt::NoFocus);
            area->setWidgetResizable(true);
            area->setFixedHeight(120);
            auto *content = new QWidget;
            auto *rows = new QVBoxLayout(content);
            for (int i = 1; i <= 6; ++i) {
                QLineEdit *f = field("in " + QString::number(i));
                f->setMinimumHeight(40);
                rows->addWidget(f);
            }
            area->setWidget(content);
            col->addWidget(area);
            col->addWidget(field("below"));
            col->insertWidget(0, field("above"));
        }) << Step([](QWidget *w) {
            QScrollBar *bar = child<QScrollArea>(w, "area")->verticalScrollBar();
            bar->setValue(bar->maximum());
        }) << QStringList{"above", "in 1", "in 2", "in 3", "in 4", "in 5", "in 6", "below"};

        // A grid filled column by column reads row by row.
        const Step grid = [](QWidget *w) {
            auto *g = new QGridLayout(w);
            g->addWidget(field("name 1"), 0, 0);
            g->addWidget(field("name 2"), 1, 0);
            g->addWidget(button("remove 1"), 0, 1);
            g->addWidget(button("remove 2"), 1, 1);
        };
        QTest::newRow("grid") << grid << Step() << QStringList{"name 1", "remove 1", "name 2", "remove 2"};
        // Mirrored, the row reads from the right, which is still its first column.
        QTest::newRow("right to left") << Step([grid](QWidget *w) {
            w->setLayoutDirection(Qt::RightToLeft);
            grid(w);
        }) << Step() << QStringList{"name 1", "remove 1", "name 2", "remove 2"};

        // A sidebar taller than the page beside it, put in after the page was made: the sidebar is
        // read down to its end before the page.
        QTest::newRow("sidebar beside its page") << Step([](QWidget *w) {
            auto *columns = new QHBoxLayout(w);
            auto *page = new QWidget;
            auto *pageCol = new QVBoxLayout(page);
            pageCol->addWidget(field("title"));
            pageCol->addWidget(button("save"));
            pageCol->addStretch();
            columns->addWidget(page, 1);
            auto *sidebar = new QWidget;
            auto *sideCol = new QVBoxLayout(sidebar);
            for (const char *name : {"home", "mail", "settings"}) {
                sideCol->addWidget(button(name));
                sideCol->addSpacing(30);
            }
            columns->insertWidget(0, sidebar);
        }) << Step() << QStringList{"home", "mail", "settings", "title", "save"};

        // A stacked page made on its first visit, after the footer below it.
        QTest::newRow("stacked page made late") << Step([](QWidget *w) {
            auto *col = new QVBoxLayout(w);
            col->addWidget(field("header"));
            auto *stack = new QStackedWidget;
            stack->setObjectName("stack");
            auto *first = new QWidget;
            (new QVBoxLayout(first))->addWidget(field("first page"));
            stack->addWidget(first);
            col->addWidget(stack);
            col->addWidget(button("footer"));
        }) << Step([](QWidget *w) {
            auto *stack = child<QStackedWidget>(w, "stack");
            auto *second = new QWidget;
            auto *secondCol = new QVBoxLayout(second);
            secondCol->addWidget(field("second page 1"));
            secondCol->addWidget(field("second page 2"));
            stack->addWidget(second);
            stack->setCurrentWidget(second);
        }) << QStringList{"header", "second page 1", "second page 2", "footer"};

        // A set of options (one Tab stop, on the chosen one) that the field above it moved below
        // after the keyboard was in the set: the option an arrow key chooses next is in its place.
        QTest::newRow("option chosen after a move") << Step([](QWidget *w) {
            auto *col = new QVBoxLayout(w);
            col->addWidget(field("field"));
            auto *set = new QWidget;
            auto *line = new QHBoxLayout(set);
            for (const char *name : {"option 1", "option 2", "option 3"}) {
                QPushButton *b = button(name);
                b->setCheckable(true);
                b->setAutoExclusive(true);
                b->setFocusPolicy(Qt::TabFocus);
                b->setChecked(line->isEmpty());
                line->addWidget(b);
            }
            col->addWidget(set);
        }) << Step([](QWidget *w) {
            child<QWidget>(w, "option 1")->setFocus(Qt::TabFocusReason);
            auto *col = static_cast<QVBoxLayout *>(w->layout());
            QWidget *f = child<QWidget>(w, "field");
            col->removeWidget(f);
            col->addWidget(f);
            QVERIFY(QTest::qWaitFor(
                [w] {
                    return chain(w) == QStringList{"option 1", "field"};
                },
                HvnTest::deadlineMs()));
            QTest::keyClick(w->windowHandle(), Qt::Key_Right);
        }) << QStringList{"option 2", "field"};

        // A group of options of ours, each taking Tab only while chosen, made after the field below
        // it: after an arrow chooses the next, it is in the group's place at once, with no Tab.
        QTest::newRow("option of a group chosen by an arrow") << Step([](QWidget *w) {
            auto *col = new QVBoxLayout(w);
            col->addWidget(field("above"));
            auto *set = new QWidget;
            col->addWidget(set);
            col->addWidget(field("below"));
            auto *line = new QHBoxLayout(set);
            auto *group = new ThemeKit::OptionGroup(ThemeKit::OptionGroup::Kind::options, set);
            for (const char *name : {"choice 1", "choice 2", "choice 3"}) {
                QPushButton *b = button(name);
                b->setFocusPolicy(Qt::TabFocus);
                line->addWidget(b);
                group->add(b);
                // The owner keeps one chosen, as a picker does.
                QObject::connect(b, &QAbstractButton::clicked, group, [group, b] {
                    for (QAbstractButton *o : group->buttons())
                        o->setChecked(o == b);
                });
            }
            group->buttons().first()->setChecked(true);
        }) << Step([](QWidget *w) {
            QVERIFY(QTest::qWaitFor(
                [w] {
                    return chain(w) == QStringList{"above", "choice 1", "below"};
                },
                HvnTest::deadlineMs()));
            child<QWidget>(w, "choice 1")->setFocus(Qt::TabFocusReason);
            QTest::keyClick(w->windowHandle(), Qt::Key_Right);
            QCOMPARE(chain(w), (QStringList{"above", "choice 2", "below"}));
        }) << QStringList{"above", "choice 2", "below"};

        // A set whose owner moves its one Tab stop by focus policies (the days of a month), made
        // after the field below it: the stop moved on to another member is in the set's place.
        QTest::newRow("moving stop of a set") << Step([](QWidget *w) {
            auto *col = new QVBoxLayout(w);
            col->addWidget(field("above"));
            auto *set = new QWidget;
            col->addWidget(set);
            col->addWidget(field("below"));
            auto *line = new QHBoxLayout(set);
            for (const char *name : {"day 1", "day 2", "day 3"}) {
                QPushButton *b = button(name);
                b->setFocusPolicy(QByteArray(name) == "day 1" ? Qt::TabFocus : Qt::NoFocus);
                ThemeKit::ReadingOrder::keepPlace(b);
                line->addWidget(b);
            }
        }) << Step([](QWidget *w) {
            QVERIFY(QTest::qWaitFor(
                [w] {
                    return chain(w) == QStringList{"above", "day 1", "below"};
                },
                HvnTest::deadlineMs()));
            // The owner's arrow key: the stop and the keyboard to the next day, and nothing moves.
            auto *from = child<QWidget>(w, "day 1");
            auto *to = child<QWidget>(w, "day 2");
            to->setFocusPolicy(Qt::TabFocus);
            from->setFocusPolicy(Qt::NoFocus);
            to->setFocus(Qt::OtherFocusReason);
            QCOMPARE(chain(w), (QStringList{"above", "day 2", "below"}));
        }) << QStringList{"above", "day 2", "below"};
    }
    // A control that holds the keyboard and is disabled, hidden or removed hands it to the next stop
    // of its own section, round to the section's first: never to the footer, the window or nothing.
    // (Disabled, it does so only where that stop is an empty field, as after a quick add's Add; else
    // it keeps the keyboard while busy: tst_focus_return.)
    void keyboardStaysInItsSection_data() {
        QTest::addColumn<QString>("from");
        QTest::addColumn<Step>("change");
        QTest::addColumn<QString>("to");
        QTest::newRow("Add disabled")
            << "add" << Step([](QWidget *w) { child<QWidget>(w, "add")->setEnabled(false); }) << "title";
        QTest::newRow("Add hidden") << "add" << Step([](QWidget *w) { child<QWidget>(w, "add")->hide(); })
                                    << "title";
        QTest::newRow("its row disabled")
            << "add" << Step([](QWidget *w) { child<QWidget>(w, "add")->parentWidget()->setEnabled(false); })
            << "title";
        QTest::newRow("the done section hidden with its button")
            << "clear" << Step([](QWidget *w) { child<QWidget>(w, "done")->hide(); }) << "search";
        QTest::newRow("a card removed")
            << "remove 1" << Step([](QWidget *w) { delete child<QWidget>(w, "card 1"); }) << "test 2";
        QTest::newRow("the last card removed")
            << "remove 2" << Step([](QWidget *w) { delete child<QWidget>(w, "card 2"); }) << "test 1";
        QTest::newRow("a card removed later")
            << "remove 1" << Step([](QWidget *w) { child<QWidget>(w, "card 1")->deleteLater(); }) << "test 2";
    }
    void keyboardStaysInItsSection() {
        QFETCH(QString, from);
        QFETCH(Step, change);
        QFETCH(QString, to);
        QWidget window;
        window.setObjectName("window");
        buildPage(&window);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window, HvnTest::deadlineMs()));
        QVERIFY(QTest::qWaitFor([&] { return chain(&window).first() == QLatin1String("search"); },
                                HvnTest::deadlineMs()));
        child<QWidget>(&window, from)->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(QApplication::focusWidget() == child<QWidget>(&window, from));
        change(&window);
        const auto focus = [] {
            return QApplication::focusWidget() ? QApplication::focusWidget()->objectName()
                                               : QStringLiteral("(nothing)");
        };
        (void)QTest::qWaitFor([&] { return focus() == to; }, HvnTest::deadlineMs());
        QCOMPARE(focus(), to);
    }

    // Whatever takes the keyboard shows in the scroll area that holds it, however it came: Tab round
    // the end of the window, Shift+Tab back into the area, or a control handed the keyboard.
    void focusInSight_data() {
        QTest::addColumn<QString>("from");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("to");
        QTest::newRow("Tab round the end") << "after" << int(Qt::Key_Tab) << "item 0";
        QTest::newRow("Shift+Tab back in") << "after" << int(Qt::Key_Backtab) << "item 29";
        QTest::newRow("given by the program") << "after" << 0 << "item 15";
    }
    void focusInSight() {
        QFETCH(QString, from);
        QFETCH(int, key);
        QFETCH(QString, to);
        QWidget window;
        auto *col = new QVBoxLayout(&window);
        auto *area = new QScrollArea;
        area->setWidgetResizable(true);
        area->setFixedHeight(120);
        auto *content = new QWidget;
        auto *items = new QVBoxLayout(content);
        for (int i = 0; i < 30; ++i)
            items->addWidget(button(QStringLiteral("item %1").arg(i)));
        area->setWidget(content);
        col->addWidget(area);
        col->addWidget(field("after"));
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window, HvnTest::deadlineMs()));
        // Scrolled away from the one that takes the keyboard.
        QScrollBar *bar = area->verticalScrollBar();
        QTRY_VERIFY(bar->maximum() > 0);
        bar->setValue(key == Qt::Key_Tab ? bar->maximum() : key == Qt::Key_Backtab ? 0 : bar->maximum());
        child<QWidget>(&window, from)->setFocus(Qt::TabFocusReason);
        QWidget *target = child<QWidget>(&window, to);
        if (key)
            QTest::keyClick(window.windowHandle(), Qt::Key(key),
                            key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
        else
            target->setFocus(Qt::OtherFocusReason);
        QCOMPARE(QApplication::focusWidget(), target);
        const QRect seen(target->mapTo(area->viewport(), QPoint(0, 0)), target->size());
        QVERIFY2(area->viewport()->rect().contains(seen),
                 qPrintable(QStringLiteral("at %1 in a view of height %2")
                                .arg(seen.y())
                                .arg(area->viewport()->height())));
    }

    // A page switched to hands the keyboard to a control at its end, and the footer below it then
    // shows, or grows: once the window is laid out anew, the control is in sight in what room the
    // page has left.
    void focusInSightOnceLaidOut_data() {
        QTest::addColumn<bool>("grows"); // else shows
        QTest::newRow("footer shown") << false;
        QTest::newRow("footer grown") << true;
    }
    void focusInSightOnceLaidOut() {
        QFETCH(bool, grows);
        QWidget window;
        auto *col = new QVBoxLayout(&window);
        auto *stack = new QStackedWidget;
        stack->addWidget(field("first page"));
        auto *area = new QScrollArea;
        area->setWidgetResizable(true);
        auto *content = new QWidget;
        auto *items = new QVBoxLayout(content);
        for (int i = 0; i < 30; ++i)
            items->addWidget(button(QStringLiteral("item %1").arg(i)));
        area->setWidget(content);
        stack->addWidget(area);
        col->addWidget(stack);
        QPushButton *footer = button("footer");
        footer->setFixedHeight(20);
        footer->setVisible(grows);
        col->addWidget(footer);
        window.resize(300, 400);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window, HvnTest::deadlineMs()));
        child<QWidget>(&window, "first page")->setFocus(Qt::TabFocusReason);

        QWidget *target = child<QWidget>(&window, "item 29");
        stack->setCurrentWidget(area);
        target->setFocus(Qt::OtherFocusReason);
        if (!grows) footer->show();
        footer->setFixedHeight(160);
        // Laid out: the area given the room the footer leaves it; then the control in its view.
        const auto laidOut = [&] {
            return footer->isVisible() && footer->height() == 160 &&
                   area->geometry().bottom() < footer->geometry().top() && area->height() < 300;
        };
        const auto seen = [&] {
            const QRect at(target->mapTo(area->viewport(), QPoint(0, 0)), target->size());
            return area->viewport()->rect().contains(at);
        };
        (void)QTest::qWaitFor([&] { return laidOut() && seen(); }, HvnTest::deadlineMs());
        QVERIFY(laidOut());
        QVERIFY2(seen(), qPrintable(QStringLiteral("at %1 in a view of height %2")
                                        .arg(target->mapTo(area->viewport(), QPoint(0, 0)).y())
                                        .arg(area->viewport()->height())));
        QCOMPARE(QApplication::focusWidget(), target);
    }

    void tabFollowsReadingOrder() {
        QFETCH(Step, build);
        QFETCH(Step, later);
        QFETCH(QStringList, order);
        QWidget window;
        window.setObjectName("window");
        build(&window);
        window.resize(400, 400);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window, HvnTest::deadlineMs()));
        if (later) later(&window);

        // Without a key: the chain itself, once the window has settled.
        // (A wait for the state; the comparison below tells what differs.)
        (void)QTest::qWaitFor([&] { return chain(&window) == order; }, HvnTest::deadlineMs());
        QCOMPARE(chain(&window), order);

        QWidget *first = child<QWidget>(&window, order.first());
        QWidget *last = child<QWidget>(&window, order.last());
        QVERIFY(first && last);
        QStringList forward = order.mid(1);
        forward.append(order.first()); // and round again
        QCOMPARE(walk(&window, first, int(order.size()), Qt::Key_Tab), forward);
        QStringList back = order;
        std::reverse(back.begin(), back.end());
        back = back.mid(1);
        back.append(order.last());
        QCOMPARE(walk(&window, last, int(order.size()), Qt::Key_Backtab), back);
    }
};

HVN_THEME_TEST_MAIN(TstReadingOrder)
#include "tst_reading_order.moc"
