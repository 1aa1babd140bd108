#pragma once
#include <QString>
#include <QStringView>

namespace Platform::Text {

// Removes spaces and tabs (and other horizontal blanks) from both ends, never line breaks.
QString trimBlanks(QStringView s);
// Removes all white space from both ends, line breaks included.
QString trimAll(QStringView s);
// The text with a word joiner (U+2060) at each place a line could break inside it: a wrapping
// label moves it to the next line whole instead of cutting it (an address, a file path).
QString unbreakable(QStringView s);
// Tab and the space separators (Unicode's Zs), spelled out: it is asked at both ends of every line
// of a mail body, where asking for the character's category was most of the time.
constexpr bool isBlank(char16_t c) {
    return (c == 0x20) | (c == 0x09) | (c == 0xA0) | (c == 0x1680) | (char16_t(c - 0x2000) <= 0x0A) |
           (c == 0x202F) | (c == 0x205F) | (c == 0x3000);
}
inline bool isBlank(QChar c) {
    return isBlank(c.unicode());
}

} // namespace Platform::Text
