/*
 * Finds the top-level windows of other X clients and asks the window manager to iconify them.
 * hide() works on the list from targets(), which is empty unless available() finds a live window
 * manager, so without one no request goes out. Nothing is kept between calls: each reads the
 * window properties afresh.
 */
#include "Platform/HideOthers.h"

#include "Platform/X11.h"

#include <xcb/xcb.h>

namespace Platform::HideOthers {

namespace {

// Windows this process made: X hands each client its own range of resource ids.
bool ours(xcb_connection_t *c, quint32 window) {
    const xcb_setup_t *setup = xcb_get_setup(c);
    // The bits outside the mask name the client: with mask 0x001fffff and base 0x04000000, window
    // 0x04000007 is ours and 0x04200007 is not.
    return (window & ~setup->resource_id_mask) == setup->resource_id_base;
}
} // namespace

bool available() {
    if (!X11::connection()) return false;
    const QList<quint32> check = X11::windowList(X11::root(), "_NET_SUPPORTING_WM_CHECK");
    if (check.isEmpty()) return false;
    // A window manager that died leaves the root's property behind; its own window then is gone.
    const QList<quint32> self = X11::windowList(check.first(), "_NET_SUPPORTING_WM_CHECK");
    return !self.isEmpty() && self.first() == check.first();
}

QList<quint32> targets() {
    xcb_connection_t *c = X11::connection();
    if (!c || !available()) return {};
    const quint32 root = X11::root();
    const std::optional<quint32> desktop = X11::cardinal(root, "_NET_CURRENT_DESKTOP");
    const quint32 dock = X11::atom("_NET_WM_WINDOW_TYPE_DOCK");
    const quint32 desk = X11::atom("_NET_WM_WINDOW_TYPE_DESKTOP");
    const quint32 hidden = X11::atom("_NET_WM_STATE_HIDDEN");
    QList<quint32> out;
    for (quint32 w : X11::windowList(root, "_NET_CLIENT_LIST")) {
        if (ours(c, w)) continue;
        const std::optional<quint32> on = X11::cardinal(w, "_NET_WM_DESKTOP");
        // Skipped only when both desktops are known and differ, so a missing property on the root
        // or the window keeps the window in the list.
        if (desktop && on && *on != *desktop && *on != X11::allDesktops) continue;
        const QList<quint32> types = X11::atomList(w, "_NET_WM_WINDOW_TYPE");
        if (types.contains(dock) || types.contains(desk)) continue;
        if (X11::atomList(w, "_NET_WM_STATE").contains(hidden)) continue;
        out << w;
    }
    return out;
}

int hide() {
    if (!X11::connection()) return 0;
    const QList<quint32> windows = targets();
    for (quint32 w : windows)
        X11::askWindowManager(w, "WM_CHANGE_STATE", X11::iconicState);
    return int(windows.size());
}

} // namespace Platform::HideOthers
