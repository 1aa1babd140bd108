#pragma once
#include <QString>
#include <QStringView>

namespace Platform::Text {

// Removes spaces and tabs (and other horizontal blanks) from both ends, never line breaks.
QString trimBlanks(QStringView s);
// Removes all white space from both ends, line breaks included.
QString trimAll(QStringView s);
bool isBlank(QChar c);

} // namespace Platform::Text
