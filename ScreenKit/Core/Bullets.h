#pragma once
#include <QString>
#include <QStringList>

namespace ScreenKit::Bullets {

// The list lines of an answer ("-", "*", "•" or "1." / "1)" and white space) as to-do titles: the
// marker, a leading check box and every "**" and "__" removed, at most 200 characters each. Headings,
// paragraphs and markers without white space after them give nothing.
QStringList parse(const QString &text);

} // namespace ScreenKit::Bullets
