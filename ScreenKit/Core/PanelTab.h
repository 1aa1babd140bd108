#pragma once

namespace ScreenKit {

// The screen tool panel's two tabs: the conversation and the to-do list.
enum class PanelTab { ask, todos };

} // namespace ScreenKit
