// The class bar on an X server with a window manager (openbox, no compositor), as on a plain
// desktop: the manager must not wrap it in a frame that takes clicks, its input shape is empty so a
// click on it reaches the window beneath, and its corners are cut off rather than painted black.
#include "CalendarKit/Screens/OverlayBar.h"
#include "CalendarKit/Store/CalendarStore.h"
#include "LiveFixture.h"
#include "ThemeKit/Theme.h"
#include "servers/Deadline.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <xcb/shape.h>
#include <xcb/xcb.h>

using namespace CalendarKit;
using namespace LiveFixture;

namespace {

// A plain window in a colour of its own, counting the presses it gets.
class Target : public QWidget {
public:
    static constexpr QRgb fill = 0x2060C0;
    QList<QPoint> presses;

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), QColor(fill)); }
    void mousePressEvent(QMouseEvent *event) override { presses << event->position().toPoint(); }
};

bool run(const QStringList &args) {
    QProcess p;
    p.start(args.first(), args.mid(1));
    return p.waitForFinished(10000) && p.exitCode() == 0;
}

xcb_connection_t *connection() {
    return qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
}

xcb_window_t parentOf(xcb_window_t window) {
    xcb_query_tree_reply_t *tree =
        xcb_query_tree_reply(connection(), xcb_query_tree(connection(), window), nullptr);
    const xcb_window_t parent = tree ? tree->parent : XCB_NONE;
    const xcb_window_t root = tree ? tree->root : XCB_NONE;
    free(tree);
    return parent == root ? XCB_NONE : parent;
}

QList<QRect> shape(xcb_window_t window, xcb_shape_kind_t kind) {
    xcb_shape_get_rectangles_reply_t *reply = xcb_shape_get_rectangles_reply(
        connection(), xcb_shape_get_rectangles(connection(), window, kind), nullptr);
    QList<QRect> out;
    if (!reply) return out;
    const xcb_rectangle_t *r = xcb_shape_get_rectangles_rectangles(reply);
    for (int i = 0; i < xcb_shape_get_rectangles_rectangles_length(reply); ++i)
        out << QRect(r[i].x, r[i].y, r[i].width, r[i].height);
    free(reply);
    return out;
}

// Whether `upper` is stacked above `lower` among the root window's children.
bool isAbove(xcb_window_t upper, xcb_window_t lower) {
    xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection())).data;
    xcb_query_tree_reply_t *tree =
        xcb_query_tree_reply(connection(), xcb_query_tree(connection(), screen->root), nullptr);
    if (!tree) return false;
    const xcb_window_t *children = xcb_query_tree_children(tree);
    int u = -1, l = -1;
    for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) {
        if (children[i] == upper) u = i;
        if (children[i] == lower) l = i;
    }
    free(tree);
    return u > l && l >= 0;
}

bool covers(const QList<QRect> &rects, QPoint p) {
    for (const QRect &r : rects)
        if (r.contains(p)) return true;
    return false;
}

} // namespace

class TstOverlayOpenbox : public QObject {
    Q_OBJECT
    QTemporaryDir m_data;

private slots:
    void initTestCase() {
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        QVERIFY(QProcess::execute("xprop", {"-root", "_NET_SUPPORTING_WM_CHECK"}) == 0);
        qputenv("BQ_DATA_DIR", m_data.path().toLocal8Bit());
        qputenv("BQ_BLANK", "1");
        ThemeKit::Theme::shared().apply();
    }

    void clicksPassThroughTheBar() {
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        Target window;
        window.setWindowTitle(QStringLiteral("under the bar"));
        window.setGeometry(QRect(area.bottomRight() - QPoint(600, 400), QSize(600, 400)));
        window.show();
        // A loaded two-core machine can take the window manager past the default five seconds.
        QVERIFY(QTest::qWaitForWindowActive(&window, 20000));
        // The manager framed the window under the bar, as it does every managed window.
        QVERIFY(parentOf(xcb_window_t(window.winId())) != XCB_NONE);

        CalendarStore store(CalendarStore::Persistence::scratch);
        store.setData(sampleData());
        OverlayBar bar(store);
        bar.update(at("2026-11-19", 8, 10));
        QWidget *panel = bar.panel();
        QVERIFY(panel);
        QVERIFY(QTest::qWaitForWindowExposed(panel, HvnTest::deadlineMs()));
        QTest::qWait(300);
        const auto id = xcb_window_t(panel->winId());

        // Not framed: straight on the root window, where it was put.
        QCOMPARE(parentOf(id), xcb_window_t(XCB_NONE));
        QCOMPARE(panel->geometry().topLeft(), OverlayBar::origin(OverlayCorner::bottomRight, area));
        // No input region at all.
        QCOMPARE(shape(id, XCB_SHAPE_SK_INPUT), QList<QRect>());
        // No compositor here: the bounding shape is the card, its corners cut off.
        const QList<QRect> bounding = shape(id, XCB_SHAPE_SK_BOUNDING);
        QVERIFY(covers(bounding, QPoint(150, 29)));
        QVERIFY(!covers(bounding, QPoint(0, 0)));
        QVERIFY(!covers(bounding, QPoint(299, 57)));

        // On screen the corner shows the window beneath, not black; the middle shows the card.
        const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
        const QPoint corner = panel->geometry().topLeft();
        QCOMPARE(QColor(screen.pixel(corner)).rgb() & 0xFFFFFF, Target::fill);
        QVERIFY((QColor(screen.pixel(panel->geometry().center())).rgb() & 0xFFFFFF) != Target::fill);

        // A real click in the middle of the bar lands on the window under it.
        const QPoint middle = panel->geometry().center();
        QVERIFY(run({"xdotool", "mousemove", "--sync", QString::number(middle.x()),
                     QString::number(middle.y()), "click", "1"}));
        QTRY_COMPARE_WITH_TIMEOUT(window.presses.size(), 1, 3000);
        QCOMPARE(window.presses.first(), window.mapFromGlobal(middle));

        // Still above that window once the manager has raised and focused it for the click, and
        // above a window opened after it.
        QTest::qWait(300);
        QVERIFY(isAbove(id, parentOf(xcb_window_t(window.winId()))));
        Target later;
        later.setGeometry(window.geometry());
        later.show();
        QVERIFY(QTest::qWaitForWindowActive(&later, HvnTest::deadlineMs()));
        QTest::qWait(300);
        QVERIFY(isAbove(id, parentOf(xcb_window_t(later.winId()))));
        // A later refresh keeps it where it is, unframed and still above the window.
        bar.update(at("2026-11-19", 8, 11));
        QCOMPARE(bar.panel(), panel);
        QCOMPARE(parentOf(id), xcb_window_t(XCB_NONE));
    }
};

QTEST_MAIN(TstOverlayOpenbox)
#include "tst_overlay_openbox.moc"
