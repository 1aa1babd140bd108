// A window that stays on top, minimised by the window manager (openbox on Xvfb) and asked for again:
// it comes back up, active, and still held above the other windows, also when the app hid it while
// it was minimised.
#include "Platform/X11.h"
#include "ThemeKit/Pointer.h"
#include "ThemeKit/Windows/BringForward.h"
#include "servers/Deadline.h"

#include <QApplication>
#include <QTest>
#include <QWidget>

namespace X11 = Platform::X11;
using Pointer::xdotool;

namespace {

quint32 activeWindow() {
    return X11::windowList(X11::root(), "_NET_ACTIVE_WINDOW").value(0);
}

} // namespace

class TstBringForward : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        QVERIFY(!X11::windowList(X11::root(), "_NET_SUPPORTING_WM_CHECK").isEmpty());
    }

    void staysOnTopWhenBroughtBack_data() {
        QTest::addColumn<bool>("hiddenByTheApp");
        QTest::newRow("minimised") << false;
        QTest::newRow("minimised, then hidden by the app") << true;
    }
    void staysOnTopWhenBroughtBack() {
        QFETCH(bool, hiddenByTheApp);
        QWidget other;
        other.setWindowTitle(QStringLiteral("Other"));
        other.setGeometry(100, 100, 400, 300);
        other.show();
        QVERIFY(QTest::qWaitForWindowExposed(&other, HvnTest::deadlineMs()));
        QWidget onTop(nullptr, Qt::WindowStaysOnTopHint);
        onTop.setWindowTitle(QStringLiteral("On top"));
        onTop.setGeometry(250, 200, 400, 300);
        ThemeKit::bringForward(&onTop);
        QVERIFY(QTest::qWaitForWindowExposed(&onTop, HvnTest::deadlineMs()));
        const quint32 id = quint32(onTop.winId());
        QTRY_COMPARE(activeWindow(), id);

        // The window manager may read the window's states before Qt has written them: a few rounds.
        const quint32 otherId = quint32(other.winId());
        for (int round = 1; round <= 3; ++round) {
            QVERIFY(xdotool({"windowminimize", QString::number(id)}));
            QTRY_VERIFY(X11::isIconic(id));
            if (hiddenByTheApp) {
                onTop.hide();
                QTRY_VERIFY(X11::windowList(X11::root(), "_NET_CLIENT_LIST").indexOf(id) < 0);
            }
            ThemeKit::bringForward(&onTop);
            QTRY_VERIFY(X11::isViewable(id));
            QTRY_COMPARE(activeWindow(), id);
            QVERIFY(!X11::isIconic(id));
            // Qt asks for the keyboard once it has seen the window mapped: that request is out too.
            QTRY_VERIFY(onTop.isActiveWindow());

            // Another window activated and raised stays under it.
            QVERIFY(xdotool({"windowactivate", QString::number(otherId)}));
            QTRY_COMPARE(activeWindow(), otherId);
            const QList<quint32> stack = X11::windowList(X11::root(), "_NET_CLIENT_LIST_STACKING");
            QVERIFY2(stack.indexOf(id) > stack.indexOf(otherId),
                     qPrintable(QStringLiteral("round %1: the other window came up over it").arg(round)));
        }
    }

    // A floating window of the app (frameless, on top) over another window of the app: whichever way
    // the student makes that window active, the floating window steps behind it, and back on top
    // when the student clicks it again.
    void floatingStepsBehindAnActivatedWindow_data() {
        QTest::addColumn<bool>("byClick");
        QTest::newRow("a click where it shows") << true;
        QTest::newRow("the taskbar's way") << false;
    }
    void floatingStepsBehindAnActivatedWindow() {
        QFETCH(bool, byClick);
        QWidget window;
        window.setWindowTitle(QStringLiteral("Window"));
        window.setGeometry(60, 80, 500, 400);
        ThemeKit::bringForward(&window);
        QVERIFY(QTest::qWaitForWindowExposed(&window, HvnTest::deadlineMs()));
        QWidget floating(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
        floating.setGeometry(300, 250, 400, 300);
        ThemeKit::bringForward(&floating);
        QVERIFY(QTest::qWaitForWindowExposed(&floating, HvnTest::deadlineMs()));
        const quint32 id = quint32(window.winId()), floatingId = quint32(floating.winId());
        const auto above = [](quint32 w) {
            return X11::atomList(w, "_NET_WM_STATE").contains(X11::atom("_NET_WM_STATE_ABOVE"));
        };
        const auto inFront = [](quint32 upper, quint32 lower) {
            const QList<quint32> stack = X11::windowList(X11::root(), "_NET_CLIENT_LIST_STACKING");
            return stack.indexOf(upper) > stack.indexOf(lower) && stack.indexOf(lower) >= 0;
        };
        QTRY_VERIFY(above(floatingId));
        QTRY_COMPARE(activeWindow(), floatingId);

        for (int round = 1; round <= 2; ++round) {
            const QString step = QStringLiteral("round %1").arg(round);
            if (byClick)
                QVERIFY(Pointer::clickAt(window.mapToGlobal(QPoint(20, 20))));
            else
                QVERIFY(xdotool({"windowactivate", QString::number(id)}));
            QTRY_COMPARE(activeWindow(), id);
            QTRY_VERIFY2(!above(floatingId) && inFront(id, floatingId), qPrintable(step));
            QVERIFY(floating.isVisible());

            QVERIFY(Pointer::clickAt(
                floating.mapToGlobal(QPoint(floating.width() - 20, floating.height() - 20))));
            QTRY_VERIFY2(above(floatingId) && inFront(floatingId, id), qPrintable(step));
        }
    }
};

QTEST_MAIN(TstBringForward)
#include "tst_bring_forward.moc"
