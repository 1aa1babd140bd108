#pragma once
// The mail cards' own palette: always dark, one fixed colour per role, the same under every
// appearance and accent of the shared look.
#include <QColor>

namespace EmailKit::C {

// An opaque sRGB colour from 0xRRGGBB; the top eight bits are ignored.
QColor hex(quint32 value);

const QColor &bg();        // card background
const QColor &border();    // card border, unfocused field outline
const QColor &text();      // main text, plain button title
const QColor &muted();     // secondary text
const QColor &opt();       // reply option background
const QColor &optBorder(); // reply option border
const QColor &blue();      // chosen option, focused field outline
const QColor &primary();   // primary button fill and border
const QColor &chip();      // selected tab fill
const QColor &chipText();  // selected tab text
const QColor &field();     // text field background
const QColor &red();       // error notes

} // namespace EmailKit::C
