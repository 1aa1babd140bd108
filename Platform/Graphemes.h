#pragma once
// Text measured in user-perceived characters (grapheme clusters), so an accent, a flag or a
// family emoji counts as one and is never cut in half.
#include <QString>

namespace Platform::Graphemes {

qsizetype count(const QString &text);
// The first n characters (all of the text when it is shorter).
QString prefix(const QString &text, qsizetype n);
// The last character, or the empty text.
QString last(const QString &text);
// The text when it has at most `limit` characters, else its first limit − 1 followed by "…".
QString shortened(const QString &text, qsizetype limit);

} // namespace Platform::Graphemes
