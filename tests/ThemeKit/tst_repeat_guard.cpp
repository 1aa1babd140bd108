// Auto-repeating buttons held with the real pointer under Xvfb (xdotool): however the press ends,
// no repeat timer is left behind to wake the app ten times a second.
#include "Pointer.h"
#include "ThemeKit/DatePicker.h"
#include "ThemeKit/Theme.h"
#include "ThemeTestMain.h"
#include "servers/Deadline.h"

#include <QAbstractEventDispatcher>
#include <QCalendarWidget>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <functional>

namespace {

using Pointer::run;

// Holds the left button down over the widget's middle once Qt has seen the pointer there.
bool holdOver(const QWidget *w) {
    return Pointer::pointAt(w) && run({"xdotool", "mousedown", "1"});
}

bool timerLeft(const QObject *o) {
    return !QAbstractEventDispatcher::instance()->registeredTimers(const_cast<QObject *>(o)).isEmpty();
}

// A window with an auto-repeating button and a field that can take the focus from it.
struct Held {
    QWidget window;
    QToolButton *button = new QToolButton;
    QLineEdit *field = new QLineEdit;
    int clicks = 0;

    Held() {
        auto *column = new QVBoxLayout(&window);
        button->setText(QStringLiteral("+"));
        button->setAutoRepeat(true);
        button->setFocusPolicy(Qt::TabFocus);
        column->addWidget(button);
        column->addWidget(field);
        QObject::connect(button, &QToolButton::clicked, &window, [this] { ++clicks; });
        window.resize(200, 100);
        window.show();
    }
};

using End = std::function<void(Held &)>;

} // namespace

class TstRepeatGuard : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QCOMPARE(QGuiApplication::platformName(), QString("xcb"));
        ThemeKit::Theme::shared().apply();
    }

    void cleanup() { run({"xdotool", "mouseup", "1"}); }

    void pressEndedWithoutARelease_data() {
        QTest::addColumn<bool>("focused");
        QTest::addColumn<End>("end");
        QTest::addColumn<bool>("stepsOn");
        const End disable = [](Held &h) { h.button->setEnabled(false); };
        const End close = [](Held &h) { h.window.hide(); };
        // As a stepper does at the end of its range.
        QTest::newRow("disabled while held") << false << disable << false;
        QTest::newRow("disabled while held, focused") << true << disable << false;
        // Qt lets go of the press when the focus goes with the window, and not otherwise.
        QTest::newRow("window closed while held") << false << close << false;
        QTest::newRow("window closed while held, focused") << true << close << false;
        // The release still reaches the button, but Qt has let go of the press already.
        QTest::newRow("focus taken while held") << true << End([](Held &h) { h.field->setFocus(); }) << false;
        // A release as usual: the guard leaves an ordinary press alone.
        QTest::newRow("released") << false << End([](Held &) {}) << true;
    }

    void pressEndedWithoutARelease() {
        QFETCH(bool, focused);
        QFETCH(End, end);
        QFETCH(bool, stepsOn);
        Held held;
        QVERIFY(QTest::qWaitForWindowExposed(&held.window, HvnTest::deadlineMs()));
        held.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&held.window, HvnTest::deadlineMs()));
        (focused ? static_cast<QWidget *>(held.button) : held.field)->setFocus();
        QTRY_VERIFY(held.button->hasFocus() == focused);

        QVERIFY(holdOver(held.button));
        // Repeating: the first click comes with the press's delay, the next with the repeat.
        QTRY_VERIFY(held.clicks >= 2);
        if (stepsOn) QVERIFY(held.button->isDown());
        end(held);
        QVERIFY(run({"xdotool", "mouseup", "1"}));
        QTRY_VERIFY2(!timerLeft(held.button), "the repeat timer still runs");
        const int clicks = held.clicks;
        QCoreApplication::processEvents();
        QCOMPARE(held.clicks, clicks);
    }

    // Qt's own repeating buttons: the date picker's month arrows, the pop-up closed while one is held.
    void calendarClosedWhileAMonthArrowIsHeld() {
        ThemeKit::DatePicker picker;
        picker.setDate(QDate(2026, 10, 14));
        picker.resize(200, 30);
        picker.show();
        QVERIFY(QTest::qWaitForWindowExposed(&picker, HvnTest::deadlineMs()));
        picker.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&picker, HvnTest::deadlineMs()));
        picker.setFocus();
        QTRY_VERIFY(picker.hasFocus());
        // A click on the arrow at the field's end opens the calendar.
        const QPoint arrow = picker.mapToGlobal(QPoint(picker.width() - 8, picker.height() / 2));
        QVERIFY(Pointer::moveTo(arrow));
        QVERIFY(run({"xdotool", "click", "1"}));
        QCalendarWidget *calendar = picker.calendarWidget();
        QVERIFY(calendar);
        auto *previous = calendar->findChild<QToolButton *>(QStringLiteral("qt_calendar_prevmonth"));
        QVERIFY(previous);
        QVERIFY(previous->autoRepeat());
        QTRY_VERIFY(calendar->window()->isVisible());
        QVERIFY(QTest::qWaitForWindowExposed(calendar->window(), HvnTest::deadlineMs()));

        int pages = 0;
        connect(calendar, &QCalendarWidget::currentPageChanged, this, [&pages] { ++pages; });
        QVERIFY(holdOver(previous));
        QTRY_VERIFY(pages >= 2);
        QVERIFY(run({"xdotool", "key", "Escape"}));
        QTRY_VERIFY(!calendar->window()->isVisible());
        QVERIFY(run({"xdotool", "mouseup", "1"}));
        QTRY_VERIFY2(!timerLeft(previous), "the month arrow's repeat timer still runs");
    }
};

HVN_THEME_TEST_MAIN(TstRepeatGuard)
#include "tst_repeat_guard.moc"
