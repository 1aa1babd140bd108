/*
 * Describes the application behind an X11 window from the properties the window carries: process
 * id, class name and icon. The active window is looked up on the root window and then read like
 * any other.
 */
#include "Platform/RunningApp.h"

#include "Platform/X11.h"

#include <QCoreApplication>
#include <unistd.h>

namespace Platform {
namespace {

// The largest icon of at most 64 pixels in _NET_WM_ICON (width, height, then ARGB pixels, repeated).
QImage iconOf(quint32 window) {
    const QList<quint32> data = X11::cardinalList(window, "_NET_WM_ICON");
    QImage best;
    qsizetype i = 0;
    while (i + 2 <= data.size()) {
        const quint32 w = data[i], h = data[i + 1];
        // The size cap keeps w * h within 32 bits (at most 1048576), and the last test keeps the
        // pixels inside the list. A bad entry ends the walk, but an icon already found is kept.
        if (w == 0 || h == 0 || w > 1024 || h > 1024 || i + 2 + qsizetype(w * h) > data.size()) break;
        // Size is compared by width alone; of two equally wide icons the earlier one stays.
        if (w <= 64 && h <= 64 && int(w) > best.width()) {
            QImage img(int(w), int(h), QImage::Format_ARGB32);
            for (quint32 y = 0; y < h; ++y)
                for (quint32 x = 0; x < w; ++x)
                    img.setPixel(int(x), int(y), data[i + 2 + y * w + x]);
            best = img;
        }
        // On to the next header: a 16 by 16 icon at index 0 takes 2 + 256 values, so the next
        // starts at 258.
        i += 2 + qsizetype(w * h);
    }
    return best;
}

} // namespace

std::optional<RunningApp> RunningApp::ofWindow(quint32 window) {
    const std::optional<quint32> pid = X11::cardinal(window, "_NET_WM_PID");
    if (!pid) return std::nullopt;
    return RunningApp{qint64(*pid), X11::className(window), iconOf(window)};
}

std::optional<RunningApp> RunningApp::frontmost() {
    const QList<quint32> active = X11::windowList(X11::root(), "_NET_ACTIVE_WINDOW");
    // Window id 0 stands for no active window.
    if (active.isEmpty() || active.first() == 0) return std::nullopt;
    return ofWindow(active.first());
}

qint64 RunningApp::ownPid() {
    return qint64(::getpid());
}

} // namespace Platform
