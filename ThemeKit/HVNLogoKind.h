#pragma once
#include <QString>

namespace ThemeKit {

// Which logo picture: the app tile or the bare mark.
enum class HVNLogoKind { Tile, Mark };

// The picture's name among the resources: "logo-tile", "logo-mark".
QString toString(HVNLogoKind kind);

} // namespace ThemeKit
