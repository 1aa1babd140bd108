/*
 * Keeps the last foreign application in front by listening to root window property changes in Qt's
 * native event stream. The constructor finds the root and the atom, asks for root property events
 * and installs the filter; from then on each matching event leads to readActive, which decides
 * whether the answer is news.
 */
#include "Platform/FrontAppWatcher.h"

#include "Platform/X11.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <xcb/xcb.h>

namespace Platform {

namespace {

struct Freer {
    void operator()(void *p) const { std::free(p); }
};
template <class T> using Reply = std::unique_ptr<T, Freer>;

xcb_connection_t *connection() {
    // Only on the X11 platform (the offscreen one may answer for X11 without a connection).
    auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    if (!app || QGuiApplication::platformName() != QLatin1String("xcb")) return nullptr;
    auto *x11 = app->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

} // namespace

FrontAppWatcher::FrontAppWatcher(QObject *parent)
    : QObject(parent) {
    xcb_connection_t *c = connection();
    if (!c) return;
    m_root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    static const char name[] = "_NET_ACTIVE_WINDOW";
    // The 0 asks the server to create the atom if it doesn't exist yet, so its number is valid
    // even before a window manager has used it.
    Reply<xcb_intern_atom_reply_t> atom(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(strlen(name)), name), nullptr));
    m_activeAtom = atom ? atom->atom : XCB_ATOM_NONE;
    X11::hearRootProperties();
    QCoreApplication::instance()->installNativeEventFilter(this);
    // The filter only hears later changes, so the present state is read once. No one can be
    // connected to changed() yet; the first answer is found through last().
    readActive();
}

FrontAppWatcher::~FrontAppWatcher() {
    // m_root is non-zero only if the constructor got as far as installing the filter.
    if (m_root && QCoreApplication::instance()) QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool FrontAppWatcher::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *) {
    if (X11::isRootPropertyChange(eventType, message, m_activeAtom)) readActive();
    return false;
}

void FrontAppWatcher::readActive() {
    const std::optional<RunningApp> app = RunningApp::frontmost();
    // The hub window, the card and the settings never replace the other application.
    if (!app || app->pid == RunningApp::ownPid() || app == m_last) return;
    m_last = app;
    emit changed();
}

} // namespace Platform
