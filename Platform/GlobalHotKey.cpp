/*
 * Holds one shortcut as a set of passive X grabs and turns its key events into pressed(). grab()
 * translates the keysym and Qt modifiers into keycodes and X modifier bits, asks for one grab per
 * keycode and lock state, and keeps either all of them or none. nativeEventFilter then compares
 * events with the state grab() left behind, and release() clears that state. The event filter is
 * installed at the first successful grab and stays until destruction.
 */
#include "Platform/GlobalHotKey.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <cstdlib>
#include <memory>
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <X11/keysym.h>

namespace Platform {

namespace {

// xcb replies and errors are allocated with malloc, so free() and not delete must release them.
struct Freer {
    void operator()(void *p) const { std::free(p); }
};
template <class T> using XcbReply = std::unique_ptr<T, Freer>;

xcb_connection_t *connection() {
    auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    if (!app) return nullptr;
    auto *x11 = app->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

// The modifier bit (Mod1…Mod5) that carries a keysym in the current keyboard map, 0 when none does.
quint16 modifierOf(xcb_connection_t *c, xcb_key_symbols_t *symbols, xcb_keysym_t keysym) {
    XcbReply<xcb_keycode_t> codes(xcb_key_symbols_get_keycode(symbols, keysym));
    if (!codes) return 0;
    XcbReply<xcb_get_modifier_mapping_reply_t> map(
        xcb_get_modifier_mapping_reply(c, xcb_get_modifier_mapping(c), nullptr));
    if (!map) return 0;
    const xcb_keycode_t *keycodes = xcb_get_modifier_mapping_keycodes(map.get());
    const int perModifier = map->keycodes_per_modifier;
    // The map is eight rows of perModifier keycodes, in the order Shift, Lock, Control, Mod1 to
    // Mod5. With 4 per row, a match at index 25 lies in row 6, which gives 1 << 6 = 64, the Mod4
    // bit.
    for (int mod = 0; mod < 8; ++mod)
        for (int i = 0; i < perModifier; ++i)
            for (const xcb_keycode_t *k = codes.get(); *k != XCB_NO_SYMBOL; ++k)
                if (keycodes[mod * perModifier + i] == *k) return quint16(1u << mod);
    return 0;
}

} // namespace

GlobalHotKey::GlobalHotKey(QObject *parent)
    : QObject(parent) {}

GlobalHotKey::~GlobalHotKey() {
    release();
    if (m_filterInstalled && QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

std::optional<QString> GlobalHotKey::grab(const Key &key) {
    // Must come before m_root and m_grabs change, since the old grabs are undone with them. It
    // also means a failed call leaves no shortcut at all, not the former one.
    release();
    xcb_connection_t *c = connection();
    if (!c) return QStringLiteral("Global shortcuts need an X11 session.");
    m_root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;

    xcb_key_symbols_t *symbols = xcb_key_symbols_alloc(c);
    if (!symbols) return QStringLiteral("The keyboard map couldn’t be read.");
    std::unique_ptr<xcb_key_symbols_t, void (*)(xcb_key_symbols_t *)> symbolsOwner(symbols,
                                                                                   xcb_key_symbols_free);

    quint16 modifiers = 0;
    if (key.modifiers & Qt::ShiftModifier) modifiers |= XCB_MOD_MASK_SHIFT;
    if (key.modifiers & Qt::ControlModifier) modifiers |= XCB_MOD_MASK_CONTROL;
    if (key.modifiers & Qt::AltModifier) {
        const quint16 alt = modifierOf(c, symbols, XK_Alt_L);
        // If the map names no modifier for the key, the customary one is taken: Mod1 for Alt, Mod4
        // for Super.
        modifiers |= alt ? alt : XCB_MOD_MASK_1;
    }
    if (key.modifiers & Qt::MetaModifier) {
        const quint16 super = modifierOf(c, symbols, XK_Super_L);
        modifiers |= super ? super : XCB_MOD_MASK_4;
    }
    const quint16 numLock = modifierOf(c, symbols, XK_Num_Lock);
    m_lockMask = numLock | XCB_MOD_MASK_LOCK;

    XcbReply<xcb_keycode_t> codes(xcb_key_symbols_get_keycode(symbols, key.keysym));
    QList<quint8> keycodes;
    // One keysym can sit on several keys, and each needs its own grab. The list ends with
    // XCB_NO_SYMBOL, and codes is null when no key carries the keysym.
    for (const xcb_keycode_t *k = codes.get(); k && *k != XCB_NO_SYMBOL; ++k)
        if (!keycodes.contains(*k)) keycodes << *k;
    if (keycodes.isEmpty()) return QStringLiteral("The keyboard has no key for this shortcut.");

    // X matches a grab's modifiers exactly, so a grab without NumLock wouldn't fire while NumLock
    // is on. One keycode needs 4 grabs when NumLock has a modifier, else 2.
    const QList<quint16> lockVariants =
        numLock ? QList<quint16>{0, numLock, XCB_MOD_MASK_LOCK, quint16(numLock | XCB_MOD_MASK_LOCK)}
                : QList<quint16>{0, XCB_MOD_MASK_LOCK};
    // All requests first, then their answers: one round trip instead of one per variant.
    QList<QPair<Grab, xcb_void_cookie_t>> sent;
    for (const quint8 keycode : keycodes) {
        for (const quint16 lock : lockVariants) {
            const Grab g{keycode, quint16(modifiers | lock)};
            // owner_events off: while the key is held, its repeats and release also go to the root
            // window, even when one of our own windows has the focus, so none is typed into the panel.
            sent.append({g, xcb_grab_key_checked(c, 0, m_root, g.modifiers, g.keycode, XCB_GRAB_MODE_ASYNC,
                                                 XCB_GRAB_MODE_ASYNC)});
        }
    }
    std::optional<QString> problem;
    for (const auto &[g, cookie] : sent) {
        // A null answer means the grab succeeded. The loop goes on after a failure so that every
        // cookie is answered and each grab that did succeed is recorded for release(); the first
        // failure gives the message.
        if (XcbReply<xcb_generic_error_t> error{xcb_request_check(c, cookie)}) {
            if (!problem) {
                problem =
                    error->error_code == XCB_ACCESS
                        ? QStringLiteral("Another program already uses this shortcut.")
                        : QStringLiteral("The shortcut couldn’t be set (X error %1).").arg(error->error_code);
            }
        } else {
            m_grabs.append(g);
        }
    }
    // A partial set would make the shortcut depend on the lock keys, so the grabs that succeeded
    // are given back.
    if (problem) {
        release();
        return problem;
    }

    // The filter ignores everything while m_keycodes is empty, so it is filled only once all grabs
    // are in place.
    m_keycodes = keycodes;
    m_modifiers = modifiers;
    m_held = false;
    if (!m_filterInstalled) {
        QCoreApplication::instance()->installNativeEventFilter(this);
        m_filterInstalled = true;
    }
    xcb_flush(c);
    return std::nullopt;
}

void GlobalHotKey::release() {
    if (xcb_connection_t *c = connection()) {
        // Ungrabbing needs the same keycode, modifiers and root window as the grab, which is why
        // each pair was kept.
        for (const Grab &g : std::as_const(m_grabs))
            xcb_ungrab_key(c, g.keycode, m_root, g.modifiers);
        if (!m_grabs.isEmpty()) xcb_flush(c);
    }
    m_grabs.clear();
    m_keycodes.clear();
    m_held = false;
}

bool GlobalHotKey::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *) {
    if (m_keycodes.isEmpty() || eventType != "xcb_generic_event_t") return false;
    auto *event = static_cast<xcb_generic_event_t *>(message);
    // The top bit only marks events sent by a client's SendEvent; the type is in the rest.
    const quint8 type = event->response_type & ~0x80;
    if (type != XCB_KEY_PRESS && type != XCB_KEY_RELEASE) return false;
    // Press and release events share one layout, so this cast serves both.
    auto *key = reinterpret_cast<xcb_key_press_event_t *>(event);
    if (key->event != m_root || !m_keycodes.contains(key->detail)) return false;
    if (type == XCB_KEY_RELEASE) {
        // The modifiers may already be up when the key comes up: the key alone ends the press.
        const bool ours = m_held;
        m_held = false;
        m_releaseTime = key->time;
        // A release is swallowed only if its press was ours; otherwise Qt still gets it.
        return ours;
    }
    // 0xff drops the mouse button and keyboard group bits. With Control+Alt grabbed (4 + 8 = 12),
    // NumLock on Mod2 (16) and a lock mask of 18, a state of 28 becomes 12 and matches.
    if ((key->state & 0xff & ~m_lockMask) != m_modifiers) return false;

    // Holding the key down repeats the press: with detectable auto-repeat as presses alone, else as
    // release-press pairs with the same time stamp. Only the first press counts.
    const bool repeat = m_held || (m_releaseTime != 0 && key->time == m_releaseTime);
    m_held = true;
    if (!repeat)
        QMetaObject::invokeMethod(
            this, [this] { emit pressed(); }, Qt::QueuedConnection);
    // Repeats are swallowed as well, though they emit nothing.
    return true;
}

} // namespace Platform
