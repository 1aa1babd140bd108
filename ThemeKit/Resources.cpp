#include "ThemeKit/Resources.h"

#include <QtGlobal>
#include <mutex>

// Q_INIT_RESOURCE must be expanded outside any namespace.
static void hvnInitThemeResources() {
    Q_INIT_RESOURCE(hvn_theme);
}

namespace ThemeKit::Resources {

void ensureLoaded() {
    static std::once_flag once;
    std::call_once(once, hvnInitThemeResources);
}

} // namespace ThemeKit::Resources
