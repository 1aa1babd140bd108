#pragma once
// The text styles the tools' screens are laid out in, at the sizes the desktop system uses for
// them (pixels): large title 26, title 22, title 2 17, title 3 15, headline 13 bold, body 13,
// callout 12, subheadline 11, footnote and captions 10.
#include <QFont>

namespace ThemeKit {

enum class TextStyle {
    largeTitle,
    title,
    title2,
    title3,
    headline,
    body,
    callout,
    subheadline,
    footnote,
    caption,
    caption2
};

// The style in the look's sans face; `weight` replaces the style's own (headline is bold,
// caption 2 medium, the others regular).
QFont textFont(TextStyle style);
QFont textFont(TextStyle style, QFont::Weight weight);

} // namespace ThemeKit
