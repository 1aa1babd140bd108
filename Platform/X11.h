#pragma once
// Small reads of the X server through Qt's own xcb connection, for the capture and the window list.
// Main thread only. Every function answers "nothing" when there is no X11 display.
#include <QImage>
#include <QList>
#include <QRect>
#include <QString>
#include <optional>

typedef struct xcb_connection_t xcb_connection_t;

namespace Platform::X11 {

xcb_connection_t *connection();
quint32 root();
quint32 atom(const char *name);

std::optional<quint32> cardinal(quint32 window, const char *property);
QList<quint32> atomList(quint32 window, const char *property);
QList<quint32> cardinalList(quint32 window, const char *property);
QList<quint32> windowList(quint32 window, const char *property);
// _NET_WM_NAME, else WM_NAME; empty when the window has neither.
QString title(quint32 window);
// The class part of WM_CLASS ("Firefox", "Xmessage").
QString className(quint32 window);

// The window's children, bottom to top of the stack, and its parent.
QList<quint32> children(quint32 window);
std::optional<quint32> parent(quint32 window);
// The ancestor that is a child of the root (a window manager's frame, or the window itself).
quint32 topLevel(quint32 window);
bool isViewable(quint32 window);
// The window's rectangle in root coordinates, in device pixels; nullopt when it is gone.
std::optional<QRect> rootGeometry(quint32 window);
// Where `window` lies inside `ancestor`, in device pixels.
std::optional<QPoint> offsetIn(quint32 window, quint32 ancestor);

// WM_STATE's minimised state, and _NET_WM_DESKTOP's "on every desktop".
constexpr quint32 iconicState = 3;
constexpr quint32 allDesktops = 0xFFFFFFFF;

// A request about a client window to the window manager, as a client message to the root window
// (WM_CHANGE_STATE, _NET_WM_DESKTOP, …): up to three 32-bit values.
void askWindowManager(quint32 window, const char *message, quint32 first, quint32 second = 0,
                      quint32 third = 0);

// Whether the window manager has the window minimised (WM_STATE Iconic).
bool isIconic(quint32 window);
// Asks for a minimised window back: mapping an iconic window is how a client de-iconifies it.
void deiconify(quint32 window);
// Asks the window manager to move the window to the desktop in view, when it is on another one.
void moveToCurrentDesktop(quint32 window);

// A rectangle of a window's or pixmap's pixels; null when the server refuses.
QImage image(quint32 drawable, const QRect &rect);
void sync();

// Has this connection hear the root window's property changes (_NET_ACTIVE_WINDOW,
// _NET_CLIENT_LIST_STACKING…) besides what it already hears there.
void hearRootProperties();
// Whether a native event (a native event filter's arguments) is a change of `property` on the root
// window.
bool isRootPropertyChange(const QByteArray &eventType, const void *message, quint32 property);
// The same for a change of `property` on `window`.
bool isPropertyChange(const QByteArray &eventType, const void *message, quint32 window, quint32 property);
// The window a native event gives the keyboard to (a FocusIn that is not a grab's), if it is one.
std::optional<quint32> focusedIn(const QByteArray &eventType, const void *message);

} // namespace Platform::X11
