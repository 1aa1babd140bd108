#include "ThemeKit/Windows/BringForward.h"

#include "Platform/X11.h"
#include "ThemeKit/Windows/Floating.h"
#include "ThemeKit/Windows/Placement.h"

#include <QWidget>

namespace ThemeKit {

void bringForward(QWidget *window, FloatingWindows floating) {
    if (!window) return;
    window = window->window();
    const bool isFloating = Floating::isFloating(window);
    const bool giveWay = !isFloating && floating == FloatingWindows::giveWay;
    if (isFloating) Floating::backOnTop(window);
    // A screen smaller than the window was made for: its frame inside the work area, title bar on it.
    if (!isFloating) Placement::fitWorkArea(window);
    if (giveWay) Floating::makeRoom(window);
    const bool x11 = window->testAttribute(Qt::WA_WState_Created) && Platform::X11::connection();
    const quint32 id = x11 ? quint32(window->winId()) : 0;
    // To the desktop in view before anything maps it: a window manager takes a map of a window
    // minimised on another desktop for a request it may refuse, and leaves it minimised, asking for
    // attention. The requests reach it in the order they are sent.
    if (x11) Platform::X11::moveToCurrentDesktop(id);
    // A window the app hid is withdrawn: Qt's show() writes its states (stays on top…) before it maps
    // it, where a change of Qt's state alone would map it bare and the window manager would take it
    // without them.
    if (!window->isVisible()) window->show();
    // Qt maps the window again when its own state loses "minimised"; a maximised window stays so.
    if (window->windowState() & Qt::WindowMinimized)
        window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    if (isFloating) Floating::mapped(window);
    // Qt learns of a minimise from the window manager's WM_STATE only when it reads its events;
    // the server knows now.
    if (x11 && Platform::X11::isIconic(id)) Platform::X11::deiconify(id);
    // Before the raise, which the window manager then takes above them.
    if (giveWay) Floating::stepBehind(window);
    window->raise();
    window->activateWindow();
    // After the request to activate it, so the window manager's answer to it can be told.
    if (!giveWay && !isFloating) Floating::standInFront(window);
}

void bringIntoView(QWidget *window) {
    if (!window) return;
    window = window->window();
    Floating::backOnTop(window);
    const bool x11 = window->testAttribute(Qt::WA_WState_Created) && Platform::X11::connection();
    const quint32 id = x11 ? quint32(window->winId()) : 0;
    if (x11) Platform::X11::moveToCurrentDesktop(id);
    if (!window->isVisible()) {
        const bool quiet = window->testAttribute(Qt::WA_ShowWithoutActivating);
        window->setAttribute(Qt::WA_ShowWithoutActivating, true);
        window->show();
        window->setAttribute(Qt::WA_ShowWithoutActivating, quiet);
        Floating::mapped(window);
    }
    if (x11) {
        // Mapping a minimised window again, as Qt does when its state loses "minimised", is taken
        // by a window manager for a request to activate it; asking for the normal state is not.
        // A window on another desktop reads as minimised until the move above is handled: asked
        // anyway, which leaves a window already in view as it is.
        if (Platform::X11::isIconic(id))
            Platform::X11::askWindowManager(id, "WM_CHANGE_STATE", 1 /* normal */);
    } else if (window->windowState() & Qt::WindowMinimized) {
        window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    }
    window->raise();
}

} // namespace ThemeKit
