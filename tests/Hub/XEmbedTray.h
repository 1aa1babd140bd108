#pragma once
// A system tray of the older kind (XEmbed), as a panel without StatusNotifierItem support runs it:
// it owns the screen's _NET_SYSTEM_TRAY_S<n> selection, announces itself, and takes the icon
// windows that ask to dock into a window of its own. A connection of its own to the X server, as
// the panel's would be; what it shows is read back through Qt's connection.
#include "Platform/X11.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QSocketNotifier>
#include <cstdlib>
#include <functional>
#include <xcb/xcb.h>

namespace TrayHost {

class XEmbedTray : public QObject {
public:
    // Called for each icon window that asks to dock, as it asks.
    std::function<void(quint32)> docked;

    ~XEmbedTray() override {
        // The selection and the window go with the connection, as when a panel quits.
        delete m_notifier;
        if (m_c) xcb_disconnect(m_c);
    }

    bool start() {
        int screenNumber = 0;
        m_c = xcb_connect(nullptr, &screenNumber);
        if (xcb_connection_has_error(m_c)) return false;
        xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(m_c));
        for (int i = 0; i < screenNumber; ++i)
            xcb_screen_next(&it);
        const xcb_screen_t *screen = it.data;
        m_window = xcb_generate_id(m_c);
        const quint32 values[] = {screen->black_pixel, 1, XCB_EVENT_MASK_STRUCTURE_NOTIFY};
        xcb_create_window(m_c, XCB_COPY_FROM_PARENT, m_window, screen->root, 0, 0, 200, 24, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                          XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, values);
        xcb_map_window(m_c, m_window);
        const quint32 selection = atom("_NET_SYSTEM_TRAY_S" + QByteArray::number(screenNumber));
        m_opcode = atom("_NET_SYSTEM_TRAY_OPCODE");
        xcb_set_selection_owner(m_c, m_window, selection, XCB_CURRENT_TIME);
        auto *owner = xcb_get_selection_owner_reply(m_c, xcb_get_selection_owner(m_c, selection), nullptr);
        const bool owned = owner && owner->owner == m_window;
        std::free(owner);
        if (!owned) return false;
        // The announcement clients that started before the tray wait for.
        xcb_client_message_event_t manager{};
        manager.response_type = XCB_CLIENT_MESSAGE;
        manager.format = 32;
        manager.window = screen->root;
        manager.type = atom("MANAGER");
        manager.data.data32[0] = XCB_CURRENT_TIME;
        manager.data.data32[1] = selection;
        manager.data.data32[2] = m_window;
        xcb_send_event(m_c, 0, screen->root, XCB_EVENT_MASK_STRUCTURE_NOTIFY,
                       reinterpret_cast<const char *>(&manager));
        xcb_flush(m_c);
        m_notifier = new QSocketNotifier(xcb_get_file_descriptor(m_c), QSocketNotifier::Read);
        connect(m_notifier, &QSocketNotifier::activated, this, [this] { readEvents(); });
        readEvents();
        return true;
    }

    // The icons it shows now: docked windows still inside it and mapped. Read through Qt's own
    // connection, so every request the app made before (an icon's window destroyed) is seen.
    QList<quint32> shownIcons() const {
        QList<quint32> out;
        for (quint32 w : Platform::X11::children(m_window))
            if (Platform::X11::isViewable(w)) out << w;
        return out;
    }

private:
    xcb_connection_t *m_c = nullptr;
    QSocketNotifier *m_notifier = nullptr;
    quint32 m_window = 0;
    quint32 m_opcode = 0;
    int m_next = 0;

    quint32 atom(const QByteArray &name) {
        auto *r = xcb_intern_atom_reply(m_c, xcb_intern_atom(m_c, 0, quint16(name.size()), name.constData()),
                                        nullptr);
        const quint32 a = r ? r->atom : 0;
        std::free(r);
        return a;
    }

    void readEvents() {
        while (xcb_generic_event_t *e = xcb_poll_for_event(m_c)) {
            if ((e->response_type & 0x7f) == XCB_CLIENT_MESSAGE) {
                const auto *m = reinterpret_cast<xcb_client_message_event_t *>(e);
                // SYSTEM_TRAY_REQUEST_DOCK (0), with the icon's window.
                if (m->type == m_opcode && m->data.data32[1] == 0) dock(m->data.data32[2]);
            }
            std::free(e);
        }
    }

    void dock(quint32 icon) {
        xcb_reparent_window(m_c, icon, m_window, quint16(24 * m_next++ % 200), 0);
        xcb_map_window(m_c, icon);
        xcb_flush(m_c);
        if (docked) docked(icon);
    }
};

} // namespace TrayHost
