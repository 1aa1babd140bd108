/*
 * Takes a snapshot of the session's windows through the X11 helpers, turning each window's type,
 * state, owner and place into a WindowInfo. frontWindow then searches such a snapshot, so a caller
 * that already holds one can ask again without going back to the server. The order made in
 * onScreen carries the meaning of "front": the search takes the first match and compares no
 * positions.
 */
#include "Platform/WindowList.h"

#include "Platform/X11.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>

namespace Platform::WindowList {
namespace {

// The state is looked at before the type, so a dock that is also kept above gives 3, not 20. Types
// are tried in the window's own order and unknown ones passed over: an unknown type followed by
// DIALOG gives 0.
int layerOf(quint32 window) {
    for (const quint32 s : X11::atomList(window, "_NET_WM_STATE")) {
        if (s == X11::atom("_NET_WM_STATE_ABOVE")) return 3;
        if (s == X11::atom("_NET_WM_STATE_BELOW")) return -1;
    }
    for (const quint32 t : X11::atomList(window, "_NET_WM_WINDOW_TYPE")) {
        if (t == X11::atom("_NET_WM_WINDOW_TYPE_NORMAL") || t == X11::atom("_NET_WM_WINDOW_TYPE_DIALOG"))
            return 0;
        if (t == X11::atom("_NET_WM_WINDOW_TYPE_UTILITY") || t == X11::atom("_NET_WM_WINDOW_TYPE_TOOLBAR"))
            return 3;
        if (t == X11::atom("_NET_WM_WINDOW_TYPE_DOCK")) return 20;
        if (t == X11::atom("_NET_WM_WINDOW_TYPE_DESKTOP")) return -2;
        if (t == X11::atom("_NET_WM_WINDOW_TYPE_MENU") ||
            t == X11::atom("_NET_WM_WINDOW_TYPE_DROPDOWN_MENU") ||
            t == X11::atom("_NET_WM_WINDOW_TYPE_POPUP_MENU") || t == X11::atom("_NET_WM_WINDOW_TYPE_COMBO"))
            return 101;
        if (t == X11::atom("_NET_WM_WINDOW_TYPE_TOOLTIP") ||
            t == X11::atom("_NET_WM_WINDOW_TYPE_NOTIFICATION") ||
            t == X11::atom("_NET_WM_WINDOW_TYPE_SPLASH") || t == X11::atom("_NET_WM_WINDOW_TYPE_DND"))
            return 500;
    }
    return 0; // no (known) type: an ordinary window
}

bool isHidden(quint32 window) {
    const QList<quint32> state = X11::atomList(window, "_NET_WM_STATE");
    return state.contains(X11::atom("_NET_WM_STATE_HIDDEN"));
}

} // namespace

QList<WindowInfo> onScreen() {
    QList<WindowInfo> out;
    if (!X11::connection()) return out;
    const quint32 root = X11::root();
    QList<quint32> stack = X11::windowList(root, "_NET_CLIENT_LIST_STACKING");
    if (stack.isEmpty()) stack = X11::children(root);
    std::reverse(stack.begin(), stack.end()); // bottom to top → front to back
    const QScreen *screen = QGuiApplication::primaryScreen();
    // The primary screen's ratio serves for all windows: at 2.0, one 1600 pixels wide is listed as
    // 800 points.
    const double ratio = screen ? screen->devicePixelRatio() : 1.0;
    for (const quint32 w : stack) {
        if (!X11::isViewable(w) || isHidden(w)) continue;
        WindowInfo info;
        info.number = w;
        if (const std::optional<quint32> pid = X11::cardinal(w, "_NET_WM_PID")) info.pid = qint64(*pid);
        info.layer = layerOf(w);
        // A window gone since the check above stays in the list without bounds, and frontWindow
        // passes it over.
        if (const std::optional<QRect> g = X11::rootGeometry(w))
            info.bounds = QRectF(g->x() / ratio, g->y() / ratio, g->width() / ratio, g->height() / ratio);
        info.title = X11::title(w);
        out.append(info);
    }
    return out;
}

std::optional<quint32> frontWindow(const QList<WindowInfo> &windows, qint64 pid) {
    for (const WindowInfo &w : windows) {
        if (!w.pid || *w.pid != pid) continue;
        if (!w.layer || *w.layer != 0) continue;
        // Both limits are strict: a window of exactly 120 x 80 points is skipped.
        if (!w.bounds || !(w.bounds->width() > 120) || !(w.bounds->height() > 80)) continue;
        if (!w.number) continue;
        return *w.number;
    }
    return std::nullopt;
}

std::optional<quint32> frontWindow(qint64 pid) {
    return frontWindow(onScreen(), pid);
}

} // namespace Platform::WindowList
