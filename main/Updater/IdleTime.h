#pragma once
// How long the user has not touched keyboard or mouse, from the X11 screen-saver extension.
#include <optional>

namespace Halvenor::IdleTime {

// Seconds since the last input event of any kind; nullopt without an X11 display or the extension.
std::optional<double> seconds();

} // namespace Halvenor::IdleTime
