#pragma once
// The on-screen windows of the X11 session, front to back: the window manager's stacking list when there
// is one (_NET_CLIENT_LIST_STACKING), else the root's mapped children. Windows that are minimised or not
// mapped are left out. The window type and state stand in for the layer: normal windows and dialogs are
// layer 0, kept-above and utility windows 3, docks 20, menus, tooltips and notifications higher,
// kept-below and desktop windows below 0.
#include "Platform/WindowInfo.h"

#include <QList>
#include <optional>

namespace Platform::WindowList {

QList<WindowInfo> onScreen();
// The first window, front to back, that belongs to pid, lies on layer 0 and is more than 120 x 80 points.
std::optional<quint32> frontWindow(const QList<WindowInfo> &windows, qint64 pid);
std::optional<quint32> frontWindow(qint64 pid);

} // namespace Platform::WindowList
