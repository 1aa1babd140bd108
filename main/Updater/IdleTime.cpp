/*
 * Asks the X server for the idle time anew on each call and keeps nothing between calls.
 */
#include "main/Updater/IdleTime.h"

#include <QGuiApplication>
#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>

namespace Halvenor::IdleTime {

std::optional<double> seconds() {
    // Null without an application object or when Qt runs on another platform, such as Wayland.
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    Display *display = x11 ? x11->display() : nullptr;
    if (!display) return std::nullopt;
    int event = 0, error = 0;
    if (!XScreenSaverQueryExtension(display, &event, &error)) return std::nullopt;
    XScreenSaverInfo *info = XScreenSaverAllocInfo();
    if (!info) return std::nullopt;
    std::optional<double> idle;
    // The server reports milliseconds: 2500 becomes 2.5. A failed query leaves the result empty,
    // and info is still freed.
    if (XScreenSaverQueryInfo(display, DefaultRootWindow(display), info)) idle = double(info->idle) / 1000.0;
    XFree(info);
    return idle;
}

} // namespace Halvenor::IdleTime
