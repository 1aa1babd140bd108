/*
 * Chooses between Qt's default title bar and an explicit set of hints.
 */
#include "ThemeKit/Windows/WindowButtons.h"

namespace ThemeKit {

Qt::WindowFlags windowButtons(bool resizable) {
    if (resizable) return Qt::Window;
    // Explicit hints replace Qt's defaults, so title and system menu must be listed too.
    return Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
           Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint;
}

} // namespace ThemeKit
