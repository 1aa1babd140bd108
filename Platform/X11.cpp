/*
 * Wraps single X requests on the connection Qt owns. Reads send a request and wait for its reply,
 * so most cost a round trip to the server; the property readers share property() and values32(),
 * which turn a failed or mistyped read into an empty result. Requests that have no reply are
 * flushed instead, since xcb would otherwise hold them in its buffer. The event tests at the end
 * send nothing and only look at the event they are handed. The one state kept between calls is the
 * table of atoms.
 */
#include "Platform/X11.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QHash>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <xcb/xcb.h>

namespace Platform::X11 {
namespace {

// xcb allocates replies with malloc and leaves them to the caller, so they must go back through
// free, not delete.
struct Freer {
    void operator()(void *p) const { std::free(p); }
};
template <class T> using Reply = std::unique_ptr<T, Freer>;

// The length is counted in 32-bit units, so the default reads at most 4 MiB and cuts off the rest.
// Null means no connection, a zero window or atom, or a failed request. A property that isn't set
// still gives a reply, with format 0, which is why callers check the format before they read the
// value.
Reply<xcb_get_property_reply_t> property(quint32 window, quint32 prop, quint32 type,
                                         quint32 longs = 1 << 20) {
    xcb_connection_t *c = connection();
    if (!c || !window || !prop) return nullptr;
    return Reply<xcb_get_property_reply_t>(
        xcb_get_property_reply(c, xcb_get_property(c, 0, window, prop, type, 0, longs), nullptr));
}

QList<quint32> values32(quint32 window, const char *name, quint32 type) {
    QList<quint32> out;
    auto r = property(window, atom(name), type);
    if (!r || r->format != 32) return out;
    const auto *v = static_cast<const quint32 *>(xcb_get_property_value(r.get()));
    // The length comes in bytes: 12 bytes are 3 values. A property of another type than the one
    // asked for has length 0 and gives an empty list.
    const int n = xcb_get_property_value_length(r.get()) / 4;
    for (int i = 0; i < n; ++i)
        out.append(v[i]);
    return out;
}

} // namespace

// Null without a QGuiApplication or on another platform plugin, such as Wayland. The connection
// stays Qt's: callers must not close it.
xcb_connection_t *connection() {
    auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    if (!app) return nullptr;
    auto *x11 = app->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

// The root of the first screen, taken from the setup data xcb already holds, so it costs no round
// trip. The 0 given without a connection makes property() return null.
quint32 root() {
    xcb_connection_t *c = connection();
    return c ? xcb_setup_roots_iterator(xcb_get_setup(c)).data->root : 0;
}

// An atom keeps its number as long as the server runs, so each name is asked for once. A failure
// gives 0 and is not kept, so the next call tries again. The table has no lock, which is one
// reason to stay on the main thread.
quint32 atom(const char *name) {
    static QHash<QByteArray, quint32> cache;
    const QByteArray key(name);
    if (auto it = cache.constFind(key); it != cache.constEnd()) return *it;
    xcb_connection_t *c = connection();
    if (!c) return 0;
    Reply<xcb_intern_atom_reply_t> r(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, quint16(key.size()), key.constData()), nullptr));
    const quint32 a = r ? r->atom : 0;
    if (a) cache.insert(key, a);
    return a;
}

// Keeps "not set" apart from zero: a window on desktop 0 gives 0, one without the property gives
// nullopt.
std::optional<quint32> cardinal(quint32 window, const char *name) {
    const QList<quint32> v = values32(window, name, XCB_ATOM_CARDINAL);
    if (v.isEmpty()) return std::nullopt;
    return v.first();
}

QList<quint32> atomList(quint32 window, const char *name) {
    return values32(window, name, XCB_ATOM_ATOM);
}
QList<quint32> cardinalList(quint32 window, const char *name) {
    return values32(window, name, XCB_ATOM_CARDINAL);
}
QList<quint32> windowList(quint32 window, const char *name) {
    return values32(window, name, XCB_ATOM_WINDOW);
}

QString title(quint32 window) {
    if (auto r = property(window, atom("_NET_WM_NAME"), atom("UTF8_STRING"));
        r && r->format == 8 && xcb_get_property_value_length(r.get()) > 0)
        return QString::fromUtf8(static_cast<const char *>(xcb_get_property_value(r.get())),
                                 xcb_get_property_value_length(r.get()));
    // An empty _NET_WM_NAME ends up here too. WM_NAME may carry more than one text type, so any is
    // accepted.
    if (auto r = property(window, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY); r && r->format == 8)
        return QString::fromLatin1(static_cast<const char *>(xcb_get_property_value(r.get())),
                                   xcb_get_property_value_length(r.get()));
    return {};
}

QString className(quint32 window) {
    auto r = property(window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING);
    if (!r || r->format != 8) return {};
    const QByteArray both(static_cast<const char *>(xcb_get_property_value(r.get())),
                          xcb_get_property_value_length(r.get()));
    // WM_CLASS holds two strings, each ended by a zero byte: "xmessage\0Xmessage\0" splits into
    // three parts, the last one empty, and the class is the second.
    const QList<QByteArray> parts = both.split('\0');
    return parts.size() >= 2 ? QString::fromUtf8(parts.at(1)) : QString();
}

QList<quint32> children(quint32 window) {
    QList<quint32> out;
    xcb_connection_t *c = connection();
    if (!c) return out;
    Reply<xcb_query_tree_reply_t> r(xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr));
    if (!r) return out;
    // The array lies inside the reply, so it is valid only while r lives; the ids are copied out.
    const xcb_window_t *kids = xcb_query_tree_children(r.get());
    for (int i = 0; i < xcb_query_tree_children_length(r.get()); ++i)
        out.append(kids[i]);
    return out;
}

// For the root itself the result is 0, not nullopt; topLevel tests for both.
std::optional<quint32> parent(quint32 window) {
    xcb_connection_t *c = connection();
    if (!c) return std::nullopt;
    Reply<xcb_query_tree_reply_t> r(xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr));
    if (!r) return std::nullopt;
    return r->parent;
}

// Climbs one parent per round trip: for a client inside a frame inside the root, the second step
// finds the root and the frame is returned. A failed step returns the last window reached, and the
// limit of 32 steps keeps the walk finite even if the tree changes under it.
quint32 topLevel(quint32 window) {
    const quint32 r = root();
    quint32 w = window;
    for (int depth = 0; depth < 32; ++depth) {
        const std::optional<quint32> p = parent(w);
        if (!p || *p == r || *p == 0) return w;
        w = *p;
    }
    return w;
}

bool isViewable(quint32 window) {
    xcb_connection_t *c = connection();
    if (!c) return false;
    Reply<xcb_get_window_attributes_reply_t> r(
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr));
    // Viewable means mapped with all its ancestors mapped too; a mapped window inside an unmapped
    // frame doesn't count.
    return r && r->map_state == XCB_MAP_STATE_VIEWABLE;
}

std::optional<QRect> rootGeometry(quint32 window) {
    xcb_connection_t *c = connection();
    if (!c) return std::nullopt;
    Reply<xcb_get_geometry_reply_t> g(xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr));
    if (!g) return std::nullopt;
    // The geometry's own x and y are relative to the parent, often a window manager's frame, so
    // the origin is translated to the root: a client at (2, 24) inside a borderless frame at (100,
    // 50) gives (102, 74).
    Reply<xcb_translate_coordinates_reply_t> t(
        xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, window, root(), 0, 0), nullptr));
    if (!t) return std::nullopt;
    return QRect(t->dst_x, t->dst_y, g->width, g->height);
}

std::optional<QPoint> offsetIn(quint32 window, quint32 ancestor) {
    xcb_connection_t *c = connection();
    if (!c) return std::nullopt;
    Reply<xcb_translate_coordinates_reply_t> t(
        xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, window, ancestor, 0, 0), nullptr));
    if (!t) return std::nullopt;
    return QPoint(t->dst_x, t->dst_y);
}

void askWindowManager(quint32 window, const char *message, quint32 first, quint32 second, quint32 third) {
    xcb_connection_t *c = connection();
    if (!c || !window) return;
    // Zeroed first, so the two data values not set below go out as 0.
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = atom(message);
    event.data.data32[0] = first;
    event.data.data32[1] = second;
    event.data.data32[2] = third;
    // Window managers select these two masks on the root, and that is how the message reaches them
    // though it names the client window.
    xcb_send_event(c, 0, root(), XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&event));
    xcb_flush(c);
}

// WM_STATE names both the property and its type. A window without it, as when no window manager
// runs, counts as not iconic.
bool isIconic(quint32 window) {
    const QList<quint32> state = values32(window, "WM_STATE", atom("WM_STATE"));
    return !state.isEmpty() && state.first() == iconicState;
}

void deiconify(quint32 window) {
    xcb_connection_t *c = connection();
    if (!c || !window) return;
    xcb_map_window(c, window);
    xcb_flush(c);
}

void moveToCurrentDesktop(quint32 window) {
    const std::optional<quint32> current = cardinal(root(), "_NET_CURRENT_DESKTOP");
    const std::optional<quint32> on = cardinal(window, "_NET_WM_DESKTOP");
    // With either desktop unknown nothing is sent, and a window on every desktop is already in
    // view, so it must not be pinned to one.
    if (!current || !on || *on == allDesktops || *on == *current) return;
    askWindowManager(window, "_NET_WM_DESKTOP", *current, 1 /* from an application */);
}

QImage image(quint32 drawable, const QRect &rect) {
    xcb_connection_t *c = connection();
    // Also keeps the division by the height below from meeting a zero.
    if (!c || rect.isEmpty()) return {};
    xcb_generic_error_t *error = nullptr;
    Reply<xcb_get_image_reply_t> r(xcb_get_image_reply(
        c,
        xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, drawable, qint16(rect.x()), qint16(rect.y()),
                      quint16(rect.width()), quint16(rect.height()), ~0u),
        &error));
    // A refusal, as for a rectangle reaching outside the drawable, hands over an allocated error;
    // on success this frees null, which does nothing.
    std::free(error);
    if (!r || (r->depth != 24 && r->depth != 32)) return {};
    // The row length is worked out from the data: 20000 bytes for 100 x 50 pixels make 400 a row,
    // just the 4 bytes per pixel needed. Rows packed at 3 bytes would make 300 and be turned down.
    const int stride = xcb_get_image_data_length(r.get()) / rect.height();
    if (stride < rect.width() * 4) return {};
    QImage out(rect.size(), QImage::Format_RGB32);
    const uint8_t *data = xcb_get_image_data(r.get());
    for (int y = 0; y < rect.height(); ++y) {
        auto *line = reinterpret_cast<quint32 *>(out.scanLine(y));
        std::memcpy(line, data + y * stride, size_t(rect.width()) * 4);
        // The fourth byte is padding (or a window's alpha): the picture is opaque.
        for (int x = 0; x < rect.width(); ++x)
            line[x] |= 0xff000000u;
    }
    return out;
}

void sync() {
    xcb_connection_t *c = connection();
    if (!c) return;
    // The server handles a connection's requests in order, so once this answer is in, those sent
    // before it have been processed. The answer itself is dropped.
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
}

void hearRootProperties() {
    xcb_connection_t *c = connection();
    if (!c) return;
    const quint32 window = root();
    Reply<xcb_get_window_attributes_reply_t> attrs(
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr));
    // Setting the mask replaces this connection's whole selection on the window. The events it
    // already selects are read and kept in, or Qt would stop hearing its own.
    const uint32_t mask = (attrs ? attrs->your_event_mask : 0) | XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(c, window, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(c);
}

bool isRootPropertyChange(const QByteArray &eventType, const void *message, quint32 property) {
    // Must come before the cast: on other platforms the message has another layout.
    if (eventType != "xcb_generic_event_t") return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    // The top bit only marks an event sent by another client, so it is masked out before
    // comparing.
    if ((event->response_type & ~0x80) != XCB_PROPERTY_NOTIFY) return false;
    const auto *notify = static_cast<const xcb_property_notify_event_t *>(message);
    return notify->window == root() && notify->atom == property;
}

bool isPropertyChange(const QByteArray &eventType, const void *message, quint32 window, quint32 property) {
    if (eventType != "xcb_generic_event_t") return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    if ((event->response_type & ~0x80) != XCB_PROPERTY_NOTIFY) return false;
    const auto *notify = static_cast<const xcb_property_notify_event_t *>(message);
    return notify->window == window && notify->atom == property;
}

// Focus moves made while a grab is active count as real ones; the FocusIn that a grab's start or
// end causes is dropped.
std::optional<quint32> focusedIn(const QByteArray &eventType, const void *message) {
    if (eventType != "xcb_generic_event_t") return std::nullopt;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    if ((event->response_type & ~0x80) != XCB_FOCUS_IN) return std::nullopt;
    const auto *focus = static_cast<const xcb_focus_in_event_t *>(message);
    // Only the keyboard's own moves: not a grab's, nor the pointer's.
    if (focus->mode != XCB_NOTIFY_MODE_NORMAL && focus->mode != XCB_NOTIFY_MODE_WHILE_GRABBED)
        return std::nullopt;
    // This detail goes to the window under the pointer when the focus follows the pointer, so it
    // doesn't mean that window was given the keyboard.
    if (focus->detail == XCB_NOTIFY_DETAIL_POINTER) return std::nullopt;
    return focus->event;
}

} // namespace Platform::X11
