/*
 * Turns a logo kind into the base name of its picture.
 */
#include "ThemeKit/HVNLogoKind.h"

namespace ThemeKit {

QString toString(HVNLogoKind kind) {
    return kind == HVNLogoKind::Mark ? QStringLiteral("logo-mark") : QStringLiteral("logo-tile");
}

} // namespace ThemeKit
