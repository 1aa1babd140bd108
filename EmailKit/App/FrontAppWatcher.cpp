/*
 * Follows the active window of an X11 desktop and keeps the application behind it in m_last,
 * emitting changed() when it differs. The constructor subscribes to property changes on the root
 * window and installs a native event filter; a change of _NET_ACTIVE_WINDOW then leads to
 * readActive(), which asks the server for the window's process, name and icon. This process's own
 * windows are skipped, so m_last still names the application used before them. Without an X11
 * connection the object stays idle.
 */
#include "EmailKit/App/FrontAppWatcher.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <xcb/xcb.h>

namespace EmailKit {

namespace {

// xcb hands out replies allocated with malloc, so they must go back through free, not delete.
struct Freer {
    void operator()(void *p) const { std::free(p); }
};
template <class T> using Reply = std::unique_ptr<T, Freer>;

// The connection belongs to Qt and must not be closed here. It is null when Qt runs on another
// platform, such as Wayland.
xcb_connection_t *connection() {
    auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    if (!app) return nullptr;
    auto *x11 = app->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t atom(xcb_connection_t *c, const char *name) {
    // The 1 means only if it exists: a name nobody has registered gives XCB_ATOM_NONE, which
    // windowProperty() treats as a missing property.
    Reply<xcb_intern_atom_reply_t> r(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, uint16_t(strlen(name)), name), nullptr));
    return r ? r->atom : XCB_ATOM_NONE;
}

// A property's bytes (at most `longs` 32-bit units), empty when missing.
QByteArray windowProperty(xcb_connection_t *c, xcb_window_t window, xcb_atom_t name, xcb_atom_t type,
                          uint32_t longs, uint8_t *format = nullptr) {
    if (name == XCB_ATOM_NONE) return {};
    Reply<xcb_get_property_reply_t> r(
        xcb_get_property_reply(c, xcb_get_property(c, 0, window, name, type, 0, longs), nullptr));
    // A window can close between being named active and being asked; the null reply then counts as
    // a missing property.
    if (!r || r->type == XCB_ATOM_NONE) return {};
    if (format) *format = r->format;
    const int length = xcb_get_property_value_length(r.get());
    return QByteArray(static_cast<const char *>(xcb_get_property_value(r.get())), length);
}

// The largest picture of _NET_WM_ICON up to 128 pixels a side (the smallest when all are larger).
QImage iconOf(xcb_connection_t *c, xcb_window_t window) {
    const QByteArray data = windowProperty(c, window, atom(c, "_NET_WM_ICON"), XCB_ATOM_CARDINAL, 1 << 20);
    const auto *v = reinterpret_cast<const quint32 *>(data.constData());
    const qsizetype count = data.size() / 4;
    QImage best;
    // The data is a run of pictures, each a width, a height and then width times height ARGB
    // pixels.
    for (qsizetype i = 0; i + 2 <= count;) {
        const quint32 w = v[i], h = v[i + 1];
        // A size that is zero, too large or beyond the data received ends the walk, keeping the
        // best picture so far. Widening to qsizetype keeps the comparison in signed arithmetic.
        if (w == 0 || h == 0 || w > 1024 || h > 1024 || qsizetype(w) * h > count - i - 2) break;
        const bool fits = w <= 128 && h <= 128;
        // Widths 16, 256, 64 pick 16, pass over 256, then take 64; widths 512, 256 end with 256.
        const bool better = best.isNull() || (fits && (best.width() > 128 || int(w) > best.width())) ||
                            (!fits && best.width() > 128 && int(w) < best.width());
        if (better) {
            QImage image(int(w), int(h), QImage::Format_ARGB32);
            for (quint32 y = 0; y < h; ++y)
                memcpy(image.scanLine(int(y)), v + i + 2 + y * w, w * 4);
            best = image;
        }
        i += 2 + qsizetype(w) * h;
    }
    return best;
}

} // namespace

FrontAppWatcher::FrontAppWatcher(QObject *parent)
    : QObject(parent) {
    xcb_connection_t *c = connection();
    if (!c) return;
    m_root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    m_activeAtom = atom(c, "_NET_ACTIVE_WINDOW");
    // Add property changes to what this connection already hears from the root window.
    Reply<xcb_get_window_attributes_reply_t> attrs(
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, m_root), nullptr));
    // Setting the mask replaces this client's previous one, so without the old bits Qt would lose
    // the root window events it relies on.
    const uint32_t mask = (attrs ? attrs->your_event_mask : 0) | XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(c, m_root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(c);
    QCoreApplication::instance()->installNativeEventFilter(this);
    // Fills m_last at once instead of waiting for the first switch. Nobody can be connected yet,
    // so this changed() goes unheard.
    readActive();
}

FrontAppWatcher::~FrontAppWatcher() {
    // m_root is set only when the constructor found a connection, and so installed the filter.
    if (m_root && QCoreApplication::instance()) QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool FrontAppWatcher::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *) {
    if (eventType != "xcb_generic_event_t") return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    // The top bit marks events sent by another client; it is masked off to compare the bare type.
    if ((event->response_type & ~0x80) != XCB_PROPERTY_NOTIFY) return false;
    const auto *notify = static_cast<const xcb_property_notify_event_t *>(message);
    if (notify->window == m_root && notify->atom == m_activeAtom) readActive();
    // Returning false lets Qt handle the event as well.
    return false;
}

void FrontAppWatcher::readActive() {
    xcb_connection_t *c = connection();
    if (!c || !m_root) return;
    const QByteArray active = windowProperty(c, m_root, m_activeAtom, XCB_ATOM_WINDOW, 1);
    if (active.size() < 4) return;
    const xcb_window_t window = *reinterpret_cast<const quint32 *>(active.constData());
    if (window == XCB_WINDOW_NONE) return;

    FrontApp app;
    const QByteArray pid = windowProperty(c, window, atom(c, "_NET_WM_PID"), XCB_ATOM_CARDINAL, 1);
    if (pid.size() >= 4) app.pid = *reinterpret_cast<const quint32 *>(pid.constData());
    if (app.pid == QCoreApplication::applicationPid()) return;
    // WM_CLASS holds the instance and the class, each ending in a NUL.
    const QList<QByteArray> klass =
        windowProperty(c, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 256).split('\0');
    // "editor\0Editor\0" splits into "editor", "Editor" and an empty piece, so index 1 is the
    // class.
    if (klass.size() >= 2 && !klass[1].isEmpty()) app.name = QString::fromLocal8Bit(klass[1]);
    if (app.name.isEmpty())
        app.name = QString::fromUtf8(
            windowProperty(c, window, atom(c, "_NET_WM_NAME"), atom(c, "UTF8_STRING"), 256));
    if (app.name.isEmpty())
        app.name = QString::fromLocal8Bit(windowProperty(c, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 256));
    if (app.pid == 0 && app.name.isEmpty()) return;
    // Read last, since an icon can be up to 4 MiB and the checks above may make it needless.
    app.icon = iconOf(c, window);
    // The comparison covers the icon too, so another window of the same process with the same name
    // and icon stays silent.
    if (m_last == app) return;
    m_last = app;
    emit changed();
}

} // namespace EmailKit
