#pragma once
// The look's bundled files (font, logo pictures, symbols) live in a static library, whose resource
// registration the linker drops unless something calls it.
namespace ThemeKit::Resources {

// Registers the bundled files once; cheap to call before every lookup.
void ensureLoaded();

} // namespace ThemeKit::Resources
