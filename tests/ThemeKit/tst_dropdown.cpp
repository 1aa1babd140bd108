/*
 * Checks a panel that opens from an icon or button: where it is placed, how it follows the height
 * of its content and what closes it. The placement tests give DropdownGeometry::compute plain
 * rectangles and show no window; the others use an HVNDropdown, passing a function that makes the
 * content, and read the result through frameForTest and viewForTest. Refitting comes later,
 * through the event loop, so frames are mostly awaited with QTRY_COMPARE. The closing tests send
 * keys, clicks and a state change of the app, some to the panel and some to other windows.
 */
#include "ThemeKit/Dropdown/DropdownFrame.h"
#include "ThemeKit/Dropdown/DropdownGeometry.h"
#include "ThemeKit/Dropdown/HVNDropdown.h"
#include "ThemeTestMain.h"
#include "servers/Deadline.h"

#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyleOptionComboBox>
#include <QSystemTrayIcon>
#include <QTableView>
#include <QVBoxLayout>
#include <cmath>

using namespace ThemeKit;

namespace {
// A top bar 30 high over an 800 × 600 screen, the icon in it.
const QRectF kVisible(0, 30, 800, 570);
const QRectF kIcon(500, 0, 30, 24);

// Content of a given height, with a text field to take keys and clicks.
struct Content {
    // The struct owns nothing: the widget lives on when a Content goes out of scope, which is what
    // makes Content(200).widget usable as a return value. field is a QPointer, so it turns null
    // when the panel's widgets are deleted.
    QWidget *widget = new QWidget;
    QVBoxLayout *layout = new QVBoxLayout(widget);
    QPointer<QLineEdit> field = new QLineEdit;
    explicit Content(int height) {
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        field->setFixedHeight(24);
        layout->addWidget(field);
        // The field takes 24 and there are no margins or spacing, so the block makes the sum
        // exact: 300 is 24 + 276.
        addBlock(height - 24);
    }
    void addBlock(int height) {
        auto *block = new QWidget;
        block->setFixedHeight(height);
        layout->addWidget(block);
    }
};

// Counts the key presses a widget gets, other than of a modifier alone (Ctrl of Ctrl+W).
class KeyCounter : public QObject {
public:
    int presses = 0;

protected:
    bool eventFilter(QObject *, QEvent *e) override {
        if (e->type() != QEvent::KeyPress) return false;
        switch (static_cast<QKeyEvent *>(e)->key()) {
        // QTest::keyClick with a modifier first sends a press of the modifier key itself; counted,
        // Ctrl+W would make 2.
        case Qt::Key_Control:
        case Qt::Key_Shift:
        case Qt::Key_Alt:
        case Qt::Key_Meta:
            break;
        default:
            ++presses;
        }
        return false;
    }
};
} // namespace

// The expected numbers follow a few sizes: 5 between the panel and the bar or button, 10 kept free
// at the screen's edges, at least 160 of room for the height, and 360 as the default width.
class TstDropdown : public QObject {
    Q_OBJECT
private slots:
    void geometry_data() {
        QTest::addColumn<QRectF>("anchor");
        QTest::addColumn<QRectF>("visible"); // null: no screen
        QTest::addColumn<qreal>("width");
        QTest::addColumn<qreal>("top");
        QTest::addColumn<qreal>("maxHeight");
        QTest::addColumn<qreal>("x");
        // The visible area starts under a top bar at y = 30 and ends at y = 800.
        const QRectF screen(0, 30, 1280, 770);
        // The panel starts 5 below the visible area's top, at 35, as the icon's bottom at 24 is
        // above it. Room is 800 - 10 - 35 = 755 and x is 515 - 190 = 325.
        QTest::newRow("icon in the top bar")
            << QRectF(500, 0, 30, 24) << screen << 380.0 << 35.0 << 755.0 << 325.0;
        QTest::newRow("button inside the visible area")
            << QRectF(600, 200, 40, 20) << screen << 380.0 << 225.0 << 565.0 << 430.0;
        // Centred it would start at 1260 - 190 = 1070 and run off the screen, so it is held at
        // 1280 - 10 - 380 = 890.
        QTest::newRow("near the right edge")
            << QRectF(1250, 0, 20, 24) << screen << 380.0 << 35.0 << 755.0 << 890.0;
        QTest::newRow("near the left edge")
            << QRectF(20, 0, 20, 24) << screen << 380.0 << 35.0 << 755.0 << 10.0;
        // Only 130 - 10 - 35 = 85 is left, so the lower limit of 160 applies, even past the bottom
        // edge.
        QTest::newRow("little room below: still 160")
            << QRectF(500, 0, 30, 24) << QRectF(0, 30, 1280, 100) << 380.0 << 35.0 << 160.0 << 325.0;
        // Both margins can't hold here, and the right one wins: 300 - 10 - 380 = -90, not 10.
        QTest::newRow("screen narrower than the panel")
            << QRectF(100, 0, 20, 24) << QRectF(0, 30, 300, 770) << 380.0 << 35.0 << 755.0 << -90.0;
        // The results are those of an anchor that is its own screen: x is 250 - 10 - 380 = -140,
        // and as no room is left below 325 the height falls back to 160.
        QTest::newRow("no screen") << QRectF(200, 300, 50, 20) << QRectF() << 380.0 << 325.0 << 160.0
                                   << -140.0;
        QTest::newRow("default width") << QRectF(500, 0, 30, 24) << screen << 360.0 << 35.0 << 755.0 << 335.0;
    }
    void geometry() {
        QFETCH(QRectF, anchor);
        QFETCH(QRectF, visible);
        QFETCH(qreal, width);
        QFETCH(qreal, top);
        QFETCH(qreal, maxHeight);
        QFETCH(qreal, x);
        const DropdownGeometry g = DropdownGeometry::compute(
            anchor, visible.isNull() ? std::nullopt : std::optional<QRectF>(visible), width);
        QCOMPARE(g.top, top);
        QCOMPARE(g.maxHeight, maxHeight);
        QCOMPARE(g.x, x);
        // A fractional height is rounded up, so the last line isn't cut off, and empty content
        // still gets a height of 1.
        QCOMPARE(g.frame(width, 299.2), QRectF(x, top, width, 300));
        QCOMPARE(g.frame(width, 0).height(), 1.0);
    }

    // A 1280 × 800 screen with the desktop's bar on each edge in turn: the panel opens away from
    // the bar and stays inside the visible area, whatever the content's height.
    void placementOnEachEdge_data() {
        QTest::addColumn<QRectF>("anchor");
        QTest::addColumn<QRectF>("visible");
        QTest::addColumn<qreal>("contentHeight");
        QTest::addColumn<int>("edge");
        QTest::addColumn<QRectF>("frame");
        using E = DropdownGeometry::Edge;
        const QRectF underTop(0, 30, 1280, 770), overBottom(0, 0, 1280, 770);
        const QRectF besideLeft(40, 0, 1240, 800), besideRight(0, 0, 1240, 800);
        QTest::newRow("top bar") << QRectF(500, 0, 30, 24) << underTop << 300.0 << int(E::top)
                                 << QRectF(325, 35, 380, 300);
        // The panel's bottom is 5 above the visible area's end, at 765, so it starts at 765 - 300
        // = 465. Centred on 1212 it would pass the right edge, hence 890.
        QTest::newRow("bottom bar, right corner") << QRectF(1200, 773, 24, 24) << overBottom << 300.0
                                                  << int(E::bottom) << QRectF(890, 465, 380, 300);
        QTest::newRow("bottom bar, left corner")
            << QRectF(6, 773, 24, 24) << overBottom << 300.0 << int(E::bottom) << QRectF(10, 465, 380, 300);
        QTest::newRow("bottom bar, tall content") << QRectF(1200, 773, 24, 24) << overBottom << 2000.0
                                                  << int(E::bottom) << QRectF(890, 10, 380, 755);
        // With no reserved strip the pointer's own top sets the bottom: 789 - 5 = 784, and 784 -
        // 300 = 484.
        QTest::newRow("bottom bar the desktop doesn't reserve, pointer")
            << QRectF(640, 789, 2, 2) << QRectF(0, 0, 1280, 800) << 300.0 << int(E::bottom)
            << QRectF(451, 484, 380, 300);
        // Beside a bar the panel's top lines up with the icon's, but 700 + 300 would pass 790, so
        // it moves up to 790 - 300 = 490.
        QTest::newRow("left bar, icon low")
            << QRectF(8, 700, 24, 24) << besideLeft << 300.0 << int(E::left) << QRectF(45, 490, 380, 300);
        QTest::newRow("left bar, icon high")
            << QRectF(8, 100, 24, 24) << besideLeft << 50.0 << int(E::left) << QRectF(45, 100, 380, 50);
        QTest::newRow("left bar, tall content")
            << QRectF(8, 100, 24, 24) << besideLeft << 2000.0 << int(E::left) << QRectF(45, 10, 380, 780);
        QTest::newRow("right bar") << QRectF(1248, 100, 24, 24) << besideRight << 300.0 << int(E::right)
                                   << QRectF(855, 100, 380, 300);
        QTest::newRow("right bar, icon at the bottom") << QRectF(1248, 770, 24, 24) << besideRight << 300.0
                                                       << int(E::right) << QRectF(855, 490, 380, 300);
    }
    void placementOnEachEdge() {
        QFETCH(QRectF, anchor);
        QFETCH(QRectF, visible);
        QFETCH(qreal, contentHeight);
        QFETCH(int, edge);
        QFETCH(QRectF, frame);
        const DropdownGeometry g = DropdownGeometry::compute(anchor, visible, 380);
        QCOMPARE(int(g.edge), edge);
        // The frame view reports the content's height up to the most it may take.
        const QRectF got = g.frame(380, std::min(contentHeight, g.maxHeight));
        QCOMPARE(got, frame);
        QVERIFY(visible.contains(got));
        QVERIFY(!got.intersects(anchor));
    }

    void bottomBarPanelGrowsUpwards() {
        HVNDropdown dropdown(380);
        Content content(300);
        // The visible area ends at 570, so the panel's bottom is 565 and its top 565 - 300 = 265.
        // With 100 more of content the bottom is the same and the top is 165.
        dropdown.showIn(QRectF(500, 576, 30, 24), QRectF(0, 0, 800, 570), nullptr,
                        [&] { return content.widget; });
        QTRY_COMPARE(dropdown.frameForTest(), std::optional<QRect>(QRect(325, 265, 380, 300)));
        QCOMPARE(dropdown.top(), 265.0);
        // Content that grows: refitted, bottom edge kept above the bar.
        content.addBlock(100);
        QTRY_COMPARE(dropdown.frameForTest(), std::optional<QRect>(QRect(325, 165, 380, 400)));
        QCOMPARE(dropdown.top(), 165.0);
    }

    void panelFitsItsContent() {
        HVNDropdown dropdown(380);
        QCOMPARE(HVNDropdown().width(), 360.0);
        Content content(300);
        dropdown.showIn(kIcon, kVisible, nullptr, [&] { return content.widget; });
        QVERIFY(dropdown.isShown());
        QCOMPARE(dropdown.top(), 35.0);
        QTRY_COMPARE(dropdown.frameForTest(), std::optional<QRect>(QRect(325, 35, 380, 300)));
        QCOMPARE(dropdown.viewForTest()->window()->windowOpacity(), 1.0);

        // Content that grows: refitted, top edge kept.
        content.addBlock(100);
        QTRY_COMPARE(dropdown.frameForTest(), std::optional<QRect>(QRect(325, 35, 380, 400)));
        dropdown.close();
        QVERIFY(!dropdown.isShown());
        QCOMPARE(dropdown.frameForTest(), std::nullopt);
        QCOMPARE(dropdown.viewForTest(), nullptr);
    }

    // Content taller than the room scrolls; the scroll bar gets room of its own beside content
    // of a fixed width (the pop-up's), so nothing of it lies under the bar, and the panel, wider by
    // the bar, is placed again at that width. Content that shrinks back takes the bar's room back.
    void tallContentScrolls_data() {
        QTest::addColumn<QRectF>("icon");
        QTest::addColumn<qreal>("centre"); // where the panel is centred; NaN: held 10 from the right
        QTest::newRow("icon mid-screen") << kIcon << 515.0;
        QTest::newRow("icon at the right end") << QRectF(770, 0, 30, 24) << qQNaN();
    }
    void tallContentScrolls() {
        QFETCH(QRectF, icon);
        QFETCH(qreal, centre);
        HVNDropdown dropdown(380);
        Content content(2000);
        // A fixed width can't give way to the scroll bar, so the panel itself has to grow by the
        // bar's width.
        content.widget->setFixedWidth(380);
        dropdown.showIn(icon, kVisible, nullptr, [&] { return content.widget; });
        auto *frame = qobject_cast<DropdownFrame *>(dropdown.viewForTest());
        QVERIFY(frame);
        QScrollBar *bar = frame->scrollArea()->verticalScrollBar();
        QTRY_VERIFY(bar->isVisible());
        QCOMPARE(frame->contentHeight(), 2000.0);
        QCOMPARE(frame->scrollArea()->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
        QTRY_VERIFY(bar->maximum() > 0);
        const int wide = 380 + bar->width();
        QVERIFY(bar->width() > 0);
        // The bar's width depends on the style, so x is worked out from it. With a bar 13 wide,
        // wide is 393 and 515 - 196.5 = 318.5 rounds to 319; at the right end x is 800 - 10 - 393
        // = 397. NaN doesn't equal even itself, hence qIsNaN.
        const int x = qIsNaN(centre) ? 800 - 10 - wide : int(std::lround(centre - wide / 2.0));
        // Room down to 10 above the bottom: 600 - 35 - 10.
        QTRY_COMPARE(dropdown.frameForTest(), std::optional<QRect>(QRect(x, 35, wide, 555)));
        QCOMPARE(content.widget->width(), 380);
        QVERIFY(content.widget->mapTo(frame, QPoint(379, 0)).x() < bar->mapTo(frame, QPoint()).x());
        QVERIFY(frame->rect().contains(QRect(bar->mapTo(frame, QPoint()), bar->size())));

        // Item 1 is the block under the field; 276 + 24 = 300 fits the room again, so the bar goes
        // and the width returns to 380.
        content.layout->itemAt(1)->widget()->setFixedHeight(276);
        const int x380 = qIsNaN(centre) ? 800 - 10 - 380 : int(std::lround(centre - 190));
        QTRY_COMPARE(dropdown.frameForTest(), std::optional<QRect>(QRect(x380, 35, 380, 300)));
        QTRY_VERIFY(!bar->isVisible());
    }

    void silentContentAppearsAfterAQuarterSecond() {
        HVNDropdown dropdown(380);
        // A bare QWidget with no layout has no height to report, so the panel waits at opacity 0
        // rather than show itself empty. It must still appear in the end, at the least height of
        // 1, or content that never reports would leave an invisible window.
        dropdown.showIn(kIcon, kVisible, nullptr, [] { return new QWidget; });
        QWidget *panel = dropdown.viewForTest()->window();
        QCOMPARE(panel->windowOpacity(), 0.0);
        QTest::qWait(100);
        QCOMPARE(panel->windowOpacity(), 0.0);
        QTRY_COMPARE(panel->windowOpacity(), 1.0);
        QCOMPARE(dropdown.frameForTest()->height(), 1);
    }

    void eachShowMakesANewPanel() {
        HVNDropdown dropdown(380);
        dropdown.showIn(kIcon, kVisible, nullptr, [] { return Content(200).widget; });
        QPointer<QWidget> first = dropdown.viewForTest();
        dropdown.showIn(kIcon, kVisible, nullptr, [] { return Content(250).widget; });
        // The second show replaces the first panel without a close between them. The old one may
        // be deleted only when the event loop runs, so the QPointer is awaited rather than checked
        // at once.
        QTRY_VERIFY(!first);
        QTRY_COMPARE(dropdown.frameForTest()->height(), 250);
    }

    void closeKeysCloseOnlyInThePanel_data() {
        QTest::addColumn<int>("key");
        QTest::newRow("Escape") << int(Qt::Key_Escape);
        QTest::newRow("Ctrl+W") << int(Qt::Key_W);
    }
    void closeKeysCloseOnlyInThePanel() {
        QFETCH(int, key);
        const Qt::KeyboardModifiers mods = key == Qt::Key_W ? Qt::ControlModifier : Qt::NoModifier;
        QLineEdit other;
        other.show();
        QVERIFY(QTest::qWaitForWindowExposed(&other, HvnTest::deadlineMs()));
        QPushButton button(QStringLiteral("Halvenor"));
        button.show();
        HVNDropdown dropdown(380);
        Content content(200);
        dropdown.show(&button, [&] { return content.widget; });
        QVERIFY(dropdown.isShown());

        // The key in another window of the app is passed on.
        KeyCounter otherKeys;
        other.installEventFilter(&otherKeys);
        QTest::keyClick(&other, Qt::Key(key), mods);
        QCOMPARE(otherKeys.presses, 1);
        QVERIFY(dropdown.isShown());

        // The key in the panel closes it and goes nowhere else.
        KeyCounter fieldKeys;
        content.field->installEventFilter(&fieldKeys);
        // An ordinary key goes first, to show that the counter does see what reaches the field.
        // The close key then has to leave the count at 1; a count that had never moved would prove
        // nothing.
        QTest::keyClick(content.field, Qt::Key_A);
        QCOMPARE(fieldKeys.presses, 1);
        QTest::keyClick(content.field, Qt::Key(key), mods);
        QCOMPARE(fieldKeys.presses, 1);
        QVERIFY(!dropdown.isShown());
    }

    void clicks() {
        QPushButton other(QStringLiteral("Other window"));
        other.show();
        QVERIFY(QTest::qWaitForWindowExposed(&other, HvnTest::deadlineMs()));
        QPushButton button(QStringLiteral("Halvenor"));
        button.show();
        QVERIFY(QTest::qWaitForWindowExposed(&button, HvnTest::deadlineMs()));
        HVNDropdown dropdown(380);
        auto make = [] { return Content(200).widget; };
        QObject::connect(&button, &QPushButton::clicked, &dropdown,
                         [&] { dropdown.toggle(static_cast<QWidget *>(&button), make); });

        QTest::mouseClick(&button, Qt::LeftButton);
        QVERIFY(dropdown.isShown());
        // A click inside the panel keeps it.
        QTest::mouseClick(dropdown.viewForTest()->findChild<QLineEdit *>(), Qt::LeftButton);
        QVERIFY(dropdown.isShown());
        // The button's own click toggles it, not the outside rule.
        QTest::mouseClick(&button, Qt::LeftButton);
        // If the press closed the panel as a click outside, the clicked signal at release would
        // toggle it open again and this check would fail.
        QVERIFY(!dropdown.isShown());
        QTest::mouseClick(&button, Qt::LeftButton);
        QVERIFY(dropdown.isShown());
        // A click in another window of the app closes it and still reaches that window.
        QSignalSpy clicked(&other, &QPushButton::clicked);
        QTest::mouseClick(&other, Qt::LeftButton);
        QVERIFY(!dropdown.isShown());
        QCOMPARE(clicked.count(), 1);
    }

    // A choice made by mouse in a window that a control of the panel opens (a combo box's list, a
    // date field's calendar) is a click inside: the panel stays, with the choice made.
    void choiceInAControlsPopUpKeepsIt_data() {
        QTest::addColumn<bool>("calendar");
        QTest::newRow("combo box list") << false;
        QTest::newRow("date field calendar") << true;
    }
    void choiceInAControlsPopUpKeepsIt() {
        QFETCH(bool, calendar);
        QPushButton button(QStringLiteral("Halvenor"));
        button.show();
        QVERIFY(QTest::qWaitForWindowExposed(&button, HvnTest::deadlineMs()));
        HVNDropdown dropdown(380);
        QPointer<QComboBox> combo;
        QPointer<QDateEdit> date;
        dropdown.show(&button, [&] {
            Content content(200);
            combo = new QComboBox;
            combo->addItems(
                {QStringLiteral("No class"), QStringLiteral("Geometry"), QStringLiteral("World History")});
            content.layout->insertWidget(1, combo);
            date = new QDateEdit(QDate(2026, 10, 14));
            date->setCalendarPopup(true);
            content.layout->insertWidget(2, date);
            return content.widget;
        });
        QVERIFY(QTest::qWaitForWindowExposed(dropdown.viewForTest()->window(), HvnTest::deadlineMs()));

        QAbstractItemView *view = nullptr;
        QModelIndex choice;
        if (calendar) {
            // A date field with a calendar popup is drawn as a combo box, so the style is asked
            // for that control's arrow. A fixed point would depend on the style in use.
            QStyleOptionComboBox arrow;
            arrow.initFrom(date);
            arrow.editable = true;
            arrow.subControls = QStyle::SC_All;
            QTest::mouseClick(
                date, Qt::LeftButton, {},
                date->style()
                    ->subControlRect(QStyle::CC_ComboBox, &arrow, QStyle::SC_ComboBoxArrow, date)
                    .center());
            QTRY_VERIFY(date->calendarWidget() && date->calendarWidget()->isVisible());
            view = date->calendarWidget()->findChild<QTableView *>();
            // The grid also shows the end of September and the start of November, but 20 occurs in
            // it once, so the match is October 20.
            for (int row = 0; row < view->model()->rowCount() && !choice.isValid(); ++row)
                for (int column = 0; column < view->model()->columnCount(); ++column)
                    if (view->model()->index(row, column).data().toString() == QStringLiteral("20"))
                        choice = view->model()->index(row, column);
        } else {
            combo->showPopup();
            view = combo->view();
            choice = view->model()->index(2, 0);
        }
        QVERIFY(view && choice.isValid());
        QVERIFY(QTest::qWaitForWindowExposed(view->window(), HvnTest::deadlineMs()));
        // The choice is in a window of its own, so by window alone the click below is outside the
        // panel. Were it in the panel's window, the test would pass without testing the rule.
        QVERIFY(view->window() != dropdown.viewForTest()->window());
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(choice).center());
        QTRY_VERIFY(!view->isVisible());
        if (calendar)
            QCOMPARE(date->date(), QDate(2026, 10, 20));
        else
            QCOMPARE(combo->currentIndex(), 2);
        QVERIFY(dropdown.isShown());
    }

    void anotherApplicationTakingFocusCloses() {
        QPushButton button(QStringLiteral("Halvenor"));
        button.show();
        QVERIFY(QTest::qWaitForWindowExposed(&button, HvnTest::deadlineMs()));
        HVNDropdown dropdown(380);
        auto make = [] { return Content(200).widget; };
        dropdown.show(&button, make);
        // Only a panel that has had the keyboard takes the app going inactive as a click outside.
        QTRY_VERIFY(QApplication::activeWindow() && QApplication::activeWindow() != &button);
        // The signal alone acts on the panel as if another application had taken the focus; no
        // second process is needed.
        emit qApp->applicationStateChanged(Qt::ApplicationInactive);
        QVERIFY(!dropdown.isShown());

        // The tray click that made the app inactive arrives just after: it doesn't reopen.
        auto *tray = static_cast<QSystemTrayIcon *>(nullptr);
        // The null pointer has a type, which selects the tray form of toggle, where clicks() casts
        // to QWidget *. A toggle right after the closing does nothing, since the same tray click
        // caused both.
        dropdown.toggle(tray, make);
        QVERIFY(!dropdown.isShown());
        // 350 ms is past the time in which a toggle is ignored, so the next one opens the panel
        // and the one after it closes it.
        QTest::qWait(350);
        dropdown.toggle(tray, make);
        QVERIFY(dropdown.isShown());
        dropdown.toggle(tray, make);
        QVERIFY(!dropdown.isShown());
    }

    void withoutAButtonNothingOutsideCloses() {
        QPushButton other(QStringLiteral("Other window"));
        other.show();
        QVERIFY(QTest::qWaitForWindowExposed(&other, HvnTest::deadlineMs()));
        HVNDropdown dropdown(380);
        // Shown without a button, the panel stays through a click, a state change and a key
        // outside it; here close() ends it.
        dropdown.showIn(kIcon, kVisible, nullptr, [] { return Content(200).widget; });
        QTest::mouseClick(&other, Qt::LeftButton);
        emit qApp->applicationStateChanged(Qt::ApplicationInactive);
        QTest::keyClick(&other, Qt::Key_Escape);
        QVERIFY(dropdown.isShown());
        dropdown.close();
        QVERIFY(!dropdown.isShown());
    }

    void hiddenButtonShowsNothing() {
        QPushButton button(QStringLiteral("never shown"));
        HVNDropdown dropdown(380);
        bool called = false;
        // The function must not even be called: content built for a panel that never opens would
        // have no owner to delete it.
        dropdown.show(&button, [&] {
            called = true;
            return new QWidget;
        });
        QVERIFY(!dropdown.isShown());
        QVERIFY(!called);
        QCOMPARE(dropdown.frameForTest(), std::nullopt);
    }
};

HVN_THEME_TEST_MAIN(TstDropdown)
#include "tst_dropdown.moc"
