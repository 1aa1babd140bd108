#pragma once
// Pictures of the X11 screen. A window's picture holds the window's own pixels, whatever covers it: the
// grabber keeps the root's children redirected (XComposite, automatic mode, so the server still draws the
// screen as before) and reads the window out of its frame's pixmap. A screen's picture leaves this app's
// own windows out: where they lie, the windows below them are drawn from their pixmaps. Without the
// Composite extension a window's picture is what the screen shows of it, and this app's windows are
// hidden around a screen's picture. No cursor is ever drawn. Main thread only.
#include <QCoroTask>
#include <QImage>

class QScreen;

namespace Platform {

class ScreenGrabber {
public:
    static ScreenGrabber &shared();

    // Starts keeping windows' own pixels. Cheap to call again. True when it started just now (windows
    // that were covered need a moment to redraw into their pixmaps).
    bool prepare();
    bool hasComposite();

    // The window (a client window or a frame) at its pixel size, without its frame. Throws GrabError.
    QCoro::Task<QImage> window(quint32 id);
    // The whole screen at its pixel size without this app's own windows. Throws GrabError.
    QCoro::Task<QImage> screen(QScreen *screen);

private:
    ScreenGrabber() = default;
    QImage windowPixels(quint32 id);
    QImage composedScreen(const QRect &area);

    bool m_checked = false;
    bool m_composite = false;
    bool m_redirected = false;
};

} // namespace Platform
