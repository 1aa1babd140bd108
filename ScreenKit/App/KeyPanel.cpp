#include "ScreenKit/App/KeyPanel.h"

#include "Platform/X11.h"

#include <QGuiApplication>
#include <xcb/xcb.h>

namespace ScreenKit {

KeyPanel::KeyPanel(QWidget *parent)
    : QWidget(parent,
              Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::NoDropShadowWindowHint) {
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_DeleteOnClose, false);
    setWindowTitle(QStringLiteral("Glintara"));
}

void KeyPanel::moveEvent(QMoveEvent *event) {
    QWidget::moveEvent(event);
    emit moved();
}

void KeyPanel::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    emit resized();
}

void KeyPanel::hideEvent(QHideEvent *event) {
    QWidget::hideEvent(event);
    emit hidden();
}

void KeyPanel::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    // Every desktop: _NET_WM_DESKTOP "all", set before the window is mapped. Only on X11 (the
    // offscreen platform may answer for X11 without a connection).
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return;
    xcb_connection_t *c = Platform::X11::connection();
    const quint32 desktop = Platform::X11::atom("_NET_WM_DESKTOP");
    if (!c || !desktop) return;
    const quint32 all = 0xFFFFFFFF;
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, xcb_window_t(winId()), desktop, XCB_ATOM_CARDINAL, 32, 1,
                        &all);
    xcb_flush(c);
}

} // namespace ScreenKit
