/*
 * Takes pictures from the X server in two ways, depending on whether Composite redirection is on.
 * window() and screen() first call prepare(), which turns it on once, and they wait for covered
 * windows to redraw if that happened just now. With redirection, pixels come from named pixmaps: a
 * single window's, or a stack of them painted over the app's own windows in a picture of the root.
 * Without it, window() uses QScreen::grabWindow, while screen() hides the app's windows, reads the
 * root and shows them again. m_redirected, set only by prepare(), decides the path.
 */
#include "Platform/ScreenGrabber.h"

#include "Platform/GrabError.h"
#include "Platform/X11.h"

#include <QCoroTimer>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPainter>
#include <QPointer>
#include <QRegion>
#include <QScreen>
#include <QVariant>
#include <QWindow>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <xcb/composite.h>
#include <xcb/xcb.h>

using namespace std::chrono_literals;

namespace Platform {
namespace {

// Pixmaps of windows redrawn after the redirection started: covered parts arrive when their clients
// have handled the exposure.
constexpr auto settleAfterRedirect = 150ms;

// A window's own pixels from its redirected pixmap; null when the window isn't redirected or viewable.
QImage pixmapImage(quint32 top, const QRect &rect) {
    xcb_connection_t *c = X11::connection();
    const xcb_pixmap_t pixmap = xcb_generate_id(c);
    // The checked request brings a failure back here, to be freed, instead of into the event
    // queue. The id is only reserved on the client's side until then, so a failure leaves no
    // pixmap to free.
    xcb_generic_error_t *error =
        xcb_request_check(c, xcb_composite_name_window_pixmap_checked(c, top, pixmap));
    if (error) {
        std::free(error);
        return {};
    }
    QImage out = X11::image(pixmap, rect);
    // The server keeps the pixmap's storage until this name is freed, even once the window is
    // resized or unmapped.
    xcb_free_pixmap(c, pixmap);
    return out;
}

QList<QWindow *> ownVisibleWindows() {
    QList<QWindow *> out;
    for (QWindow *w : QGuiApplication::topLevelWindows())
        if (w->isVisible() && w->handle() && w->type() != Qt::Desktop) out.append(w);
    return out;
}

} // namespace

ScreenGrabber &ScreenGrabber::shared() {
    static ScreenGrabber grabber;
    return grabber;
}

bool ScreenGrabber::hasComposite() {
    if (!m_checked) {
        // Set before the probe, so a failed one, or one without a connection, also settles the
        // answer for good.
        m_checked = true;
        if (xcb_connection_t *c = X11::connection()) {
            // This reply belongs to the connection's cache and must not be freed, unlike the
            // version reply below.
            const xcb_query_extension_reply_t *ext = xcb_get_extension_data(c, &xcb_composite_id);
            if (ext && ext->present) {
                std::unique_ptr<xcb_composite_query_version_reply_t, decltype(&std::free)> v(
                    xcb_composite_query_version_reply(c, xcb_composite_query_version(c, 0, 4), nullptr),
                    &std::free);
                // NameWindowPixmap came with version 0.2.
                m_composite = v && (v->major_version > 0 || v->minor_version >= 2);
            }
        }
    }
    return m_composite;
}

bool ScreenGrabber::prepare() {
    // False means either already on or not possible; callers tell the two apart by m_redirected.
    if (m_redirected || !hasComposite()) return false;
    xcb_connection_t *c = X11::connection();
    xcb_generic_error_t *error = xcb_request_check(
        c, xcb_composite_redirect_subwindows_checked(c, X11::root(), XCB_COMPOSITE_REDIRECT_AUTOMATIC));
    if (error) {
        std::free(error);
        // m_checked stays true, so hasComposite() answers false from now on and the redirection is
        // not tried again.
        m_composite = false;
        return false;
    }
    m_redirected = true;
    return true;
}

QImage ScreenGrabber::windowPixels(quint32 id) {
    const std::optional<QRect> geometry = X11::rootGeometry(id);
    if (!geometry || geometry->isEmpty()) throw GrabError(QStringLiteral("The window is gone."));
    if (m_redirected) {
        // Only the root's children are redirected, so a client window is cut out of its
        // top-level's pixmap: at offset (4, 28) with size 800x600, the rectangle read is (4, 28,
        // 800, 600).
        const quint32 top = X11::topLevel(id);
        if (const std::optional<QPoint> at = X11::offsetIn(id, top)) {
            QImage img = pixmapImage(top, QRect(*at, geometry->size()));
            if (!img.isNull()) return img;
        }
    }
    // No pixmap of its own: what the screen shows of the window.
    QScreen *screen = QGuiApplication::screenAt(geometry->center());
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (!screen) throw GrabError(QStringLiteral("No screen is connected."));
    QImage img = screen->grabWindow(id).toImage();
    if (img.isNull()) throw GrabError(QStringLiteral("The window server returned no picture."));
    return img.convertToFormat(QImage::Format_RGB32);
}

QCoro::Task<QImage> ScreenGrabber::window(quint32 id) {
    if (!X11::connection()) throw GrabError(QStringLiteral("Screen capture needs an X11 session."));
    // The geometry is read after the wait, in windowPixels(), so a window closed or resized
    // meanwhile is noticed.
    if (prepare()) co_await QCoro::sleepFor(settleAfterRedirect);
    co_return windowPixels(id);
}

QImage ScreenGrabber::composedScreen(const QRect &area) {
    QImage shot = X11::image(X11::root(), area);
    if (shot.isNull()) throw GrabError(QStringLiteral("The window server returned no picture."));

    QList<quint32> own;
    QRegion covered;
    for (QWindow *w : ownVisibleWindows()) {
        // The top-level may be a window manager's frame, so the title bar around an own window is
        // left out too.
        const quint32 top = X11::topLevel(quint32(w->winId()));
        if (!X11::isViewable(top)) continue;
        if (const std::optional<QRect> g = X11::rootGeometry(top)) {
            own.append(top);
            covered += g->intersected(area);
        }
    }
    if (covered.isEmpty()) return shot;

    QPainter p(&shot);
    // From here on drawing and clipping use root coordinates: with area at (1920, 0), root point
    // (2000, 50) lands on (80, 50) of the picture. The clip keeps everything outside the own
    // windows as the root showed it.
    p.translate(-area.topLeft());
    p.setClipRegion(covered);
    // Wipes the own windows; black stays wherever neither the background nor a window is drawn.
    p.fillRect(area, Qt::black);
    // The desktop's background picture, when the session publishes one.
    const QList<quint32> background = X11::cardinalList(X11::root(), "_XROOTPMAP_ID");
    if (!background.isEmpty() && background.first()) {
        const QImage bg = X11::image(background.first(), area);
        if (!bg.isNull()) p.drawImage(area.topLeft(), bg);
    }
    for (const quint32 child : X11::children(X11::root())) { // bottom to top
        if (own.contains(child) || !X11::isViewable(child)) continue;
        const std::optional<QRect> g = X11::rootGeometry(child);
        if (!g || !covered.intersects(*g)) continue;
        const QImage pixels = pixmapImage(child, QRect(QPoint(0, 0), g->size()));
        if (!pixels.isNull()) p.drawImage(g->topLeft(), pixels);
    }
    return shot;
}

QCoro::Task<QImage> ScreenGrabber::screen(QScreen *screen) {
    if (!X11::connection()) throw GrabError(QStringLiteral("Screen capture needs an X11 session."));
    if (!screen) throw GrabError(QStringLiteral("No screen is connected."));
    const double ratio = screen->devicePixelRatio();
    const QRect g = screen->geometry();
    // Qt's sizes are in device-independent pixels, the server's in device pixels: at ratio 1.5, a
    // 1707x960 screen gives 2560x1440, the fraction cut off.
    const QRect area(QPoint(int(g.x() * ratio), int(g.y() * ratio)),
                     QSize(int(g.width() * ratio), int(g.height() * ratio)));
    if (prepare()) co_await QCoro::sleepFor(settleAfterRedirect);
    if (m_redirected) co_return composedScreen(area);

    // Without pixmaps to draw from, this app's windows step aside while the picture is taken.
    QList<QPointer<QWindow>> hidden;
    QList<quint32> tops;
    for (QWindow *w : ownVisibleWindows()) {
        // Read before hide(), because a window manager may take a hidden window out of its frame.
        tops.append(X11::topLevel(quint32(w->winId())));
        hidden.append(w);
        w->hide();
    }
    if (!hidden.isEmpty()) {
        QElapsedTimer waited;
        waited.start();
        auto anyShown = [&] {
            X11::sync();
            for (quint32 t : tops)
                if (X11::isViewable(t)) return true;
            return false;
        };
        // Hiding takes effect in the server some time after hide() returns. This polls with 10 ms
        // pauses and goes on after about 500 ms even if a window still shows.
        while (anyShown() && waited.elapsed() < 500)
            co_await QCoro::sleepFor(10ms);
        // The windows below redraw what was hidden.
        co_await QCoro::sleepFor(settleAfterRedirect);
    }
    const QImage shot = X11::image(X11::root(), area);
    for (const QPointer<QWindow> &w : hidden) {
        // The window may have been destroyed during the waits; the QPointer is null then.
        if (!w) continue;
        // Coming back must not take the focus from the window the user works in.
        const QVariant before = w->property("_q_showWithoutActivating");
        w->setProperty("_q_showWithoutActivating", true);
        w->show();
        // An invalid value, when the property was not set before, removes it again.
        w->setProperty("_q_showWithoutActivating", before);
    }
    // Checked only now, so that a failed picture does not leave the app's windows hidden.
    if (shot.isNull()) throw GrabError(QStringLiteral("The window server returned no picture."));
    co_return shot;
}

} // namespace Platform
