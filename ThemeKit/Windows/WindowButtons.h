#pragma once
// The title-bar buttons a window of the app asks the window manager for: all three when it can be
// resized; minimise and close when its size is fixed, where maximise would do nothing.
#include <Qt>

namespace ThemeKit {

Qt::WindowFlags windowButtons(bool resizable);

} // namespace ThemeKit
