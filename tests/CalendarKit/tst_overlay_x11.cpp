// The class bar on a real X server (Xvfb, no window manager): it takes neither the focus nor the
// clicks, which reach the window under it, and it sits on every workspace.
#include "CalendarKit/Screens/OverlayBar.h"
#include "CalendarKit/Store/CalendarStore.h"
#include "LiveFixture.h"
#include "ThemeKit/Theme.h"
#include "servers/Deadline.h"

#include <QApplication>
#include <QMouseEvent>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

using namespace CalendarKit;
using namespace LiveFixture;

namespace {

// Stands in for whatever application lies under the bar. It keeps press positions in its own
// coordinates, which is why the test maps the screen point before comparing.
class Target : public QWidget {
public:
    QList<QPoint> presses;

protected:
    void mousePressEvent(QMouseEvent *event) override { presses << event->position().toPoint(); }
};

// Runs the program named by the first argument, so the list must not be empty, and returns its
// standard output followed by its error output. A program that can't start also gives "timed out",
// because waitForFinished() is false then too.
QString run(const QStringList &args) {
    QProcess p;
    p.start(args.first(), args.mid(1));
    if (!p.waitForFinished(10000)) return QStringLiteral("timed out");
    return QString::fromUtf8(p.readAllStandardOutput()) + QString::fromUtf8(p.readAllStandardError());
}

} // namespace

class TstOverlayX11 : public QObject {
    Q_OBJECT
    QTemporaryDir m_data;

private slots:
    void initTestCase() {
        // The checks below ask the X server itself through xdotool and xprop, so another platform
        // plugin would make them meaningless.
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        qputenv("BQ_DATA_DIR", m_data.path().toLocal8Bit());
        qputenv("BQ_BLANK", "1");
        ThemeKit::Theme::shared().apply();
    }

    void floatsWithoutTakingInput() {
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        Target window;
        // Puts the window under the corner where the bar is expected. With an area of 1280x800 at
        // the origin, bottomRight() is (1279, 799), so the window starts at (679, 399).
        window.setGeometry(QRect(area.bottomRight() - QPoint(600, 400), QSize(600, 400)));
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window, HvnTest::deadlineMs()));

        CalendarStore store(CalendarStore::Persistence::scratch);
        store.setData(sampleData());
        OverlayBar bar(store);
        bar.update(at("2026-11-19", 8, 10));
        QWidget *panel = bar.panel();
        QVERIFY(panel);
        QVERIFY(QTest::qWaitForWindowExposed(panel, HvnTest::deadlineMs()));
        // Leaves time for a late change of focus to arrive; without it the next check could pass
        // too early.
        QTest::qWait(200);
        QCOMPARE(QApplication::activeWindow(), &window);
        QCOMPARE(panel->frameGeometry().topLeft(), OverlayBar::origin(OverlayCorner::bottomRight, area));

        // A real click in the middle of the bar lands on the window under it.
        const QPoint middle = panel->geometry().center();
        // With --sync, xdotool waits for the pointer to arrive before it clicks.
        const QString clicked = run({"xdotool", "mousemove", "--sync", QString::number(middle.x()),
                                     QString::number(middle.y()), "click", "1"});
        QTRY_COMPARE_WITH_TIMEOUT(window.presses.size(), 1, 3000);
        QCOMPARE(window.presses.first(), window.mapFromGlobal(middle));
        QCOMPARE(QApplication::activeWindow(), &window);
        Q_UNUSED(clicked);

        // On every workspace.
        const QString desktop = run({"xprop", "-id", QString::number(panel->winId()), "_NET_WM_DESKTOP"});
        // The value is 0xFFFFFFFF, which the window manager hints define as all desktops.
        QVERIFY2(desktop.contains(QStringLiteral("= 4294967295")), qPrintable(desktop));
    }
};

QTEST_MAIN(TstOverlayX11)
#include "tst_overlay_x11.moc"
