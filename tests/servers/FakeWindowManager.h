#pragma once
// A stand-in window manager for tests under Xvfb (which runs none).
#include <QByteArray>
#include <QList>
#include <cstdlib>
#include <cstring>
#include <xcb/xcb.h>

// Plays the window manager's part on its own connection: windows of other applications, and the
// root window's _NET_ACTIVE_WINDOW.
class FakeWindowManager {
public:
    FakeWindowManager() {
        c = xcb_connect(nullptr, nullptr);
        root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    }
    ~FakeWindowManager() { xcb_disconnect(c); }
    xcb_atom_t atom(const char *name) {
        auto *r = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(strlen(name)), name), nullptr);
        const xcb_atom_t a = r->atom;
        free(r);
        return a;
    }
    void set(xcb_window_t w, xcb_atom_t name, xcb_atom_t type, int format, const void *data, uint32_t count) {
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, name, type, uint8_t(format), count, data);
    }
    // A window of another process.
    xcb_window_t window(quint32 pid, const QByteArray &wmClass, const QByteArray &title,
                        const QList<quint32> &icon) {
        const xcb_window_t w = xcb_generate_id(c);
        xcb_create_window(c, XCB_COPY_FROM_PARENT, w, root, 0, 0, 50, 50, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          XCB_COPY_FROM_PARENT, 0, nullptr);
        if (pid) set(w, atom("_NET_WM_PID"), XCB_ATOM_CARDINAL, 32, &pid, 1);
        if (!wmClass.isEmpty())
            set(w, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8, wmClass.constData(), uint32_t(wmClass.size()));
        if (!title.isEmpty())
            set(w, atom("_NET_WM_NAME"), atom("UTF8_STRING"), 8, title.constData(), uint32_t(title.size()));
        if (!icon.isEmpty())
            set(w, atom("_NET_WM_ICON"), XCB_ATOM_CARDINAL, 32, icon.constData(), uint32_t(icon.size()));
        xcb_flush(c);
        return w;
    }
    void activate(xcb_window_t w) {
        set(root, atom("_NET_ACTIVE_WINDOW"), XCB_ATOM_WINDOW, 32, &w, 1);
        // A round trip: the server has it when this returns.
        free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    }
    xcb_connection_t *c;
    xcb_window_t root;
};
