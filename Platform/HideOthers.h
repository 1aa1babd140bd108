#pragma once
// Hide Others on X11: asks the window manager to minimise every top-level window of every other X
// client on the current desktop (ICCCM WM_CHANGE_STATE to IconicState, sent to the root as the
// window manager expects). Without a window manager nobody would restore an iconified window, so
// then it does nothing and available() says so. Main thread only.
#include <QList>

namespace Platform::HideOthers {

// Whether an EWMH window manager runs on the display (_NET_SUPPORTING_WM_CHECK answered).
bool available();
// The windows it would minimise now: managed (_NET_CLIENT_LIST), on the current desktop or on
// all desktops, not docks or the desktop, not minimised already, and created by another client.
QList<quint32> targets();
// Minimises them; the number asked.
int hide();

} // namespace Platform::HideOthers
