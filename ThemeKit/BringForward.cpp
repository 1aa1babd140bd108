#include "ThemeKit/BringForward.h"

#include "Platform/X11.h"

#include <QWidget>

namespace ThemeKit {

void bringForward(QWidget *window) {
    if (!window) return;
    window = window->window();
    // Qt maps the window again when its own state loses "minimised"; a maximised window stays so.
    if (window->windowState() & Qt::WindowMinimized)
        window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    if (window->testAttribute(Qt::WA_WState_Created) && Platform::X11::connection()) {
        const quint32 id = quint32(window->winId());
        // Qt learns of a minimise from the window manager's WM_STATE only when it reads its events;
        // the server knows now.
        if (Platform::X11::isIconic(id)) Platform::X11::deiconify(id);
        Platform::X11::moveToCurrentDesktop(id);
    }
    window->raise();
    window->activateWindow();
}

} // namespace ThemeKit
