/*
 * Builds the font for a text style: one switch gives the size, another the weight, and both
 * textFont overloads end in the same HVNFont::sans call.
 */
#include "ThemeKit/TextStyle.h"

#include "ThemeKit/HVNFont.h"

namespace ThemeKit {

namespace {
qreal sizeOf(TextStyle style) {
    switch (style) {
    case TextStyle::largeTitle:
        return 26;
    case TextStyle::title:
        return 22;
    case TextStyle::title2:
        return 17;
    case TextStyle::title3:
        return 15;
    case TextStyle::headline:
    case TextStyle::body:
        return 13;
    case TextStyle::callout:
        return 12;
    case TextStyle::subheadline:
        return 11;
    case TextStyle::footnote:
    case TextStyle::caption:
    case TextStyle::caption2:
        return 10;
    }
    // Reached only by a value outside the enum. The switch has no default, so a compiler can warn
    // when a new style lacks a size.
    return 13;
}

QFont::Weight weightOf(TextStyle style) {
    switch (style) {
    case TextStyle::headline:
        return QFont::Bold;
    case TextStyle::caption2:
        return QFont::Medium;
    default:
        return QFont::Normal;
    }
}
} // namespace

QFont textFont(TextStyle style) {
    return textFont(style, weightOf(style));
}

QFont textFont(TextStyle style, QFont::Weight weight) {
    return HVNFont::sans(sizeOf(style), weight);
}

} // namespace ThemeKit
