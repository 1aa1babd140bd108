#include "Platform/Text.h"

namespace Platform::Text {

QString trimBlanks(QStringView s) {
    qsizetype b = 0, e = s.size();
    while (b < e && isBlank(s[b]))
        ++b;
    while (e > b && isBlank(s[e - 1]))
        --e;
    return s.mid(b, e - b).toString();
}

QString trimAll(QStringView s) {
    return s.trimmed().toString();
}

} // namespace Platform::Text
