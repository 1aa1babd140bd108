#include "main/Hub/ScreenToolLink.h"

namespace Halvenor {

ScreenToolLink &ScreenToolLink::shared() {
    static ScreenToolLink link;
    return link;
}

} // namespace Halvenor
