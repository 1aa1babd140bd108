/*
 * Keeps framed windows whole inside their screen's work area and finds places for windows clear of
 * given rectangles. Once keepDialogsInWorkArea has run, each dialog the app shows passes through
 * fitWorkArea, which takes the screen from screenOf and the frame from frameMargins, then has fit
 * work out the geometry. The search in apart is pure geometry and moves no window; floatingFrames
 * yields rectangles of the kind it takes as obstacles. The only state kept between calls is the
 * one installed event filter.
 */
#include "ThemeKit/Windows/Placement.h"

#include "Platform/X11.h"

#include <QApplication>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <optional>

namespace ThemeKit::Placement {

namespace {

bool framed(const QWidget *w) {
    return w->isWindow() && !w->windowFlags().testFlag(Qt::FramelessWindowHint) &&
           (w->windowType() == Qt::Window || w->windowType() == Qt::Dialog);
}

// Empty until the window is exposed, since the frame isn't reliably known before; callers read an
// empty result as "not known yet".
QMargins mappedFrame(const QWidget *w) {
    const QWindow *handle = w->windowHandle();
    if (!handle || !w->isVisible() || !handle->isExposed()) return {};
    return handle->frameMargins();
}

// The platform test comes first so that X11 is asked only under xcb. A window manager following
// EWMH announces itself by this property on the root window.
bool managed() {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return false;
    return !Platform::X11::windowList(Platform::X11::root(), "_NET_SUPPORTING_WM_CHECK").isEmpty();
}

class DialogKeeper : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        // Spontaneous shows come from the window system, such as a restore from minimised, and
        // leave the dialog where it was.
        if (event->type() != QEvent::Show || event->spontaneous() || !watched->isWidgetType()) return false;
        auto *w = static_cast<QWidget *>(watched);
        if (!w->isWindow() || w->windowType() != Qt::Dialog) return false;
        fitWorkArea(w);
        // A message box takes its size in its own handling of the show.
        QPointer<QWidget> shown(w);
        // Runs once the show has been handled; with `w` as context, the call is dropped if the
        // dialog is destroyed first.
        QTimer::singleShot(0, w, [shown] {
            if (shown && shown->isVisible()) fitWorkArea(shown);
        });
        return false;
    }
};

} // namespace

void keepDialogsInWorkArea() {
    // The application owns the filter, so the pointer clears itself when the application goes, and
    // repeated calls install nothing more.
    static QPointer<DialogKeeper> keeper;
    if (keeper || !QCoreApplication::instance()) return;
    keeper = new DialogKeeper(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(keeper);
}

QMargins frameMargins(const QWidget *window) {
    if (!framed(window)) return {};
    if (const QMargins own = mappedFrame(window); !own.isNull()) return own;
    for (const QWidget *other : QApplication::topLevelWidgets())
        if (other != window && framed(other))
            if (const QMargins seen = mappedFrame(other); !seen.isNull()) return seen;
    // A title bar and thin borders, somewhat more than common themes draw: a window made a little
    // smaller than it could be is put right once its frame is known.
    return managed() ? QMargins(4, 32, 4, 4) : QMargins();
}

QScreen *screenOf(const QWidget *window) {
    if (QScreen *screen = QGuiApplication::screenAt(window->geometry().center())) return screen;
    return QGuiApplication::primaryScreen();
}

// `geometry` excludes the frame, `area` includes it. With an area 1000 wide from 0 and side
// borders of 4, the room spans 4 to 995; a window 400 wide at x 700 moves to 996 - 400 = 596.
// Shrinking first keeps each clamp's upper bound from falling below its lower one.
QRect fit(QRect geometry, const QMargins &frame, const QRect &area) {
    const QRect room = area.marginsRemoved(frame);
    geometry.setSize(geometry.size().boundedTo(room.size()));
    const int x = std::clamp(geometry.x(), room.left(), room.right() + 1 - geometry.width());
    const int y = std::clamp(geometry.y(), room.top(), room.bottom() + 1 - geometry.height());
    geometry.moveTopLeft(QPoint(x, y));
    return geometry;
}

void fitWorkArea(QWidget *window) {
    // A maximised or full-screen window gets its geometry from the window system, so it is left
    // alone.
    if (!framed(window) || (window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))) return;
    const QScreen *screen = screenOf(window);
    if (!screen) return;
    const QMargins frame = frameMargins(window);
    const QSize room = screen->availableGeometry().marginsRemoved(frame).size();
    const QSize least = window->minimumSize(), most = window->maximumSize();
    // Qt won't size a window below its minimum, so a minimum larger than the room must come down
    // before the geometry is set. A fixed size has both limits lowered together, which keeps it
    // fixed.
    if (least == most) {
        if (const QSize fits = least.boundedTo(room); fits != least) window->setFixedSize(fits);
    } else if (const QSize fits = least.boundedTo(room); fits != least) {
        window->setMinimumSize(fits);
    }
    const QRect fitted = fit(window->geometry(), frame, screen->availableGeometry());
    if (fitted != window->geometry()) window->setGeometry(fitted);
}

QPoint apart(const QRect &wanted, const QRect &area, const QList<QRect> &others, int gap) {
    const auto inside = [&](QPoint p) {
        // A window larger than the area is pinned to its left or top edge; the inner max keeps the
        // clamp's bounds in order.
        return QPoint(
            std::clamp(p.x(), area.left(), std::max(area.left(), area.right() + 1 - wanted.width())),
            std::clamp(p.y(), area.top(), std::max(area.top(), area.bottom() + 1 - wanted.height())));
    };
    const auto clear = [&](QPoint p) {
        const QRect r(p, wanted.size());
        if (!area.contains(r)) return false;
        for (const QRect &o : others)
            if (r.intersects(o.marginsAdded(QMargins(gap, gap, gap, gap)))) return false;
        return true;
    };
    const QPoint start = inside(wanted.topLeft());
    if (clear(start)) return start;
    // Beside each of the others, on each side, as near the wanted place along that side as the
    // area allows; and the corners those make with the wanted place.
    QList<int> xs{start.x()}, ys{start.y()};
    for (const QRect &o : others) {
        // With a gap of 10, a window 300 wide and another spanning 200 to 599, the candidates are
        // -110 and 610. Both just touch the widened rectangle that `clear` tests, without
        // intersecting it.
        xs << o.left() - gap - wanted.width() << o.right() + 1 + gap;
        ys << o.top() - gap - wanted.height() << o.bottom() + 1 + gap;
    }
    // Where none is clear: the one that overlaps the others least.
    const auto overlap = [&](QPoint p) {
        const QRect r(p, wanted.size());
        qint64 sum = 0;
        for (const QRect &o : others) {
            const QRect both = r.intersected(o);
            // Rectangles that don't meet intersect in an empty one and add 0. The gap isn't
            // counted here, so a place merely too close can score 0 without being clear.
            sum += qint64(both.width()) * both.height();
        }
        return sum;
    };
    xs << area.left() << area.right() + 1 - wanted.width();
    ys << area.top() << area.bottom() + 1 - wanted.height();
    std::optional<QPoint> best;
    bool bestClear = false;
    qint64 bestOverlap = 0, bestDistance = 0;
    for (int x : xs)
        for (int y : ys) {
            // Clamping can push a candidate back onto an obstacle (-110 becomes 0 in an area
            // starting at 0), so it is tested only afterwards.
            const QPoint p = inside(QPoint(x, y));
            const bool isClear = clear(p);
            const qint64 over = isClear ? 0 : overlap(p);
            const QPoint d = p - start;
            const qint64 distance = qint64(d.x()) * d.x() + qint64(d.y()) * d.y();
            // Clear beats not clear, then less overlap wins, then the shorter squared distance
            // from `start`; on a full tie the earlier candidate stays.
            const bool better = !best || (isClear != bestClear  ? isClear
                                          : over != bestOverlap ? over < bestOverlap
                                                                : distance < bestDistance);
            if (better) {
                best = p;
                bestClear = isClear;
                bestOverlap = over;
                bestDistance = distance;
            }
        }
    return best.value_or(start);
}

QList<QRect> floatingFrames(const QWidget *except) {
    QList<QRect> frames;
    for (const QWidget *w : QApplication::topLevelWidgets()) {
        // Qt still reports a minimised window as visible, hence the separate test.
        if (w == except || !w->isVisible() || (w->windowState() & Qt::WindowMinimized)) continue;
        const Qt::WindowFlags flags = w->windowFlags();
        if (w->windowType() != Qt::Tool || !flags.testFlag(Qt::FramelessWindowHint) ||
            !flags.testFlag(Qt::WindowStaysOnTopHint))
            continue;
        frames << w->frameGeometry();
    }
    return frames;
}

} // namespace ThemeKit::Placement
