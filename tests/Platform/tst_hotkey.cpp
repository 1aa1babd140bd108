// Runs inside tests/servers/xvfb-run.sh: a bare Xvfb display, keys pressed with xdotool (XTEST), and a
// second X client of the test's own to hold a key first.
#include "Platform/GlobalHotKey.h"
#include "ScreenKit/Core/Hotkey.h"
#include "ThemeKit/Pointer.h"
#include "servers/Deadline.h"
#include "servers/OtherClient.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <QThread>
#include <cstdio>
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <X11/keysym.h>

using namespace ScreenKit;

namespace {

using Pointer::xdotool;

} // namespace

// Drives the shared Hotkey with synthetic key presses and counts how often its action runs. One
// action, installed before the first test, raises presses and notes the thread it ran on; both are
// reset before every row, and registering Shortcut::off afterwards lets go of the key. A test
// registers a shortcut, has xdotool press keys, then either polls until the press arrives or waits
// a fixed time to show that none does. OtherClient plays a competing program that grabs the same
// key over its own connection.
class TstHotkey : public QObject {
    Q_OBJECT
    int presses = 0;
    bool onMainThread = true;

private slots:
    void initTestCase() {
        // The key presses are made on an X server, so on another platform plugin the tests would
        // mean nothing. A failure here keeps QTest from running any of them.
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        Hotkey::action = [this] {
            ++presses;
            // Combined with its earlier value, so one run on a wrong thread stays visible even if
            // later runs are on the main thread.
            onMainThread = onMainThread && QThread::currentThread() == qApp->thread();
        };
    }
    void init() {
        presses = 0;
        onMainThread = true;
    }
    // QTest calls this after a failed row too, so an early return from a test doesn't leave its
    // key grabbed for the next.
    void cleanup() { Hotkey::shared().registerShortcut(Shortcut::off); }

    void pressRunsTheActionOnce_data() {
        QTest::addColumn<Shortcut>("shortcut");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("lock");
        // An X key grab matches the exact modifier state, lock bits included, so a lock that is on
        // makes each combination a different one. Three lock states with three shortcuts give nine
        // rows; the empty name means no lock.
        for (const QString lock : {QString(), QStringLiteral("Num_Lock"), QStringLiteral("Caps_Lock")}) {
            const QString tag = lock.isEmpty() ? QString() : QStringLiteral(", ") + lock;
            QTest::newRow(qPrintable("Alt Space" + tag)) << Shortcut::optionSpace << "alt+space" << lock;
            QTest::newRow(qPrintable("Shift Ctrl Space" + tag))
                << Shortcut::shiftCmdSpace << "shift+ctrl+space" << lock;
            QTest::newRow(qPrintable("Ctrl Alt S" + tag)) << Shortcut::ctrlOptionS << "ctrl+alt+s" << lock;
        }
    }
    void pressRunsTheActionOnce() {
        QFETCH(Shortcut, shortcut);
        QFETCH(QString, keys);
        QFETCH(QString, lock);
        QVERIFY2(Hotkey::shared().registerShortcut(shortcut),
                 qPrintable(Hotkey::shared().problem().value_or("")));
        if (!lock.isEmpty()) QVERIFY(xdotool({"key", lock}));
        QVERIFY(xdotool({"key", keys}));
        QTRY_COMPARE(presses, 1);
        // QTRY_COMPARE returns as soon as the count is 1; a second run of the action 50 ms later
        // would go unseen without this wait.
        QTest::qWait(150);
        QCOMPARE(presses, 1);
        QVERIFY(onMainThread);
        // A lock key toggles, and its state lives in the server, not in the test: the second press
        // turns it off again for the next row.
        if (!lock.isEmpty()) QVERIFY(xdotool({"key", lock}));
    }

    void otherCombinationsDoNothing_data() {
        QTest::addColumn<QString>("keys");
        QTest::newRow("no modifier") << "space";
        QTest::newRow("another modifier") << "ctrl+space";
        QTest::newRow("one modifier more") << "shift+alt+space";
        QTest::newRow("another key") << "alt+s";
    }
    void otherCombinationsDoNothing() {
        QFETCH(QString, keys);
        QVERIFY(Hotkey::shared().registerShortcut(Shortcut::optionSpace));
        QVERIFY(xdotool({"key", keys}));
        // A fixed wait, because QTRY_COMPARE(presses, 0) would pass at once, before a wrongly
        // handled press could arrive.
        QTest::qWait(250);
        QCOMPARE(presses, 0);
    }

    void holdingTheKeyIsOnePress() {
        QVERIFY(Hotkey::shared().registerShortcut(Shortcut::optionSpace));
        // Long enough for the server's auto-repeat (660 ms delay, then 25 per second).
        QVERIFY(xdotool(
            {"keydown", "alt+space", "sleep", "1.2", "keyup", "space", "sleep", "0.05", "keyup", "alt"}));
        QTest::qWait(200);
        // Of the 1.2 s hold, about 540 ms lie after the repeat delay, which at 25 per second makes
        // some 13 repeats. All of them have to be swallowed for the count to stay at 1.
        QCOMPARE(presses, 1);
        // Modifiers let go before the key: the next press still counts.
        QVERIFY(xdotool({"keydown", "alt+space", "keyup", "alt", "keyup", "space"}));
        // The count goes on from the 1 above. A handler that waited for a release with Alt still
        // down would take this press for more auto-repeat and stay at 1.
        QTRY_COMPARE(presses, 2);
    }

    void keyHeldByAnotherClient() {
        OtherClient other;
        QVERIFY(Hotkey::shared().registerShortcut(Shortcut::ctrlOptionS));
        // The same combination as Shortcut::optionSpace. Ctrl+Alt+S is registered before it so
        // that the failing call has an earlier key to lose.
        QVERIFY(other.grab(XK_space, XCB_MOD_MASK_1));

        QVERIFY(!Hotkey::shared().registerShortcut(Shortcut::optionSpace));
        QCOMPARE(Hotkey::shared().problem(), QStringLiteral("Another program already uses this shortcut."));
        // The earlier key is gone as well: no shortcut is active after a failed registration.
        QVERIFY(xdotool({"key", "ctrl+alt+s"}));
        QTest::qWait(250);
        QCOMPARE(presses, 0);

        other.ungrabAll();
        // The same call now succeeds and clears the message, so a refusal doesn't stick.
        QVERIFY(Hotkey::shared().registerShortcut(Shortcut::optionSpace));
        QVERIFY(Hotkey::shared().problem() == std::nullopt);
        QVERIFY(xdotool({"key", "alt+space"}));
        QTRY_COMPARE(presses, 1);
    }

    void heldOnlyWithNumLockStillFails() {
        // A client holding just one lock variant still takes the shortcut away in that state.
        OtherClient other;
        QVERIFY(other.grab(XK_space, XCB_MOD_MASK_1 | XCB_MOD_MASK_2));
        // Plain Alt+Space is still free here, so a registration that grabbed only that would
        // succeed. It has to cover the lock variants and fail as a whole when one is taken.
        QVERIFY(!Hotkey::shared().registerShortcut(Shortcut::optionSpace));
        other.ungrabAll();
        QVERIFY(Hotkey::shared().registerShortcut(Shortcut::optionSpace));
    }

    void offReleasesTheKey() {
        QVERIFY(Hotkey::shared().registerShortcut(Shortcut::optionSpace));
        QVERIFY(Hotkey::shared().registerShortcut(Shortcut::off));
        QVERIFY(xdotool({"key", "alt+space"}));
        QTest::qWait(250);
        QCOMPARE(presses, 0);
        // A count of 0 could also mean that the action was dropped while the grab stayed. X
        // refuses a second client's grab of a held combination, so this one succeeds only if the
        // key was really released.
        OtherClient other;
        QVERIFY2(other.grab(XK_space, XCB_MOD_MASK_1), "the key is still grabbed after off");
    }

    void registeringAgainKeepsOneHandler() {
        // If each registration added a handler of its own, the single press below would count
        // three times.
        for (int i = 0; i < 3; ++i)
            QVERIFY(Hotkey::shared().registerShortcut(Shortcut::optionSpace));
        QVERIFY(xdotool({"key", "alt+space"}));
        QTRY_COMPARE(presses, 1);
        QTest::qWait(200);
        QCOMPARE(presses, 1);
    }

    void pressWhileOurWindowHasFocus() {
        // The press is the shortcut, not a key typed into the focused window.
        QWidget window;
        window.resize(200, 100);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window, HvnTest::deadlineMs()));
        window.activateWindow();
        int typed = 0;
        struct Counter : QObject {
            // A local struct can't use the function's variables directly, so the counter is
            // reached through a pointer.
            int *n;
            bool eventFilter(QObject *, QEvent *e) override {
                // Alt itself reaches the window (it isn't grabbed); Space must not.
                if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(e)->key() == Qt::Key_Space)
                    ++*n;
                // The filter only counts; returning false lets the window handle the event as
                // usual.
                return false;
            }
        } counter;
        counter.n = &typed;
        window.installEventFilter(&counter);
        QVERIFY(Hotkey::shared().registerShortcut(Shortcut::optionSpace));
        // Without focus the window would get no Space in any case, and typed == 0 would prove
        // nothing.
        QTRY_VERIFY(QGuiApplication::focusWindow() == window.windowHandle());
        QVERIFY(xdotool({"key", "alt+space"}));
        QTRY_COMPARE(presses, 1);
        QCOMPARE(typed, 0);
    }
};

int main(int argc, char **argv) {
    // Line buffering keeps finished lines from being lost in a pipe if the test crashes. It has to
    // be set before anything else uses stdout.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    // A QApplication rather than a QGuiApplication, because one test creates a QWidget.
    QApplication app(argc, argv);
    qRegisterMetaType<Shortcut>();
    TstHotkey t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_hotkey.moc"
