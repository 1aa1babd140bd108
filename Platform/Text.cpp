/*
 * Each function reads a view and builds a new string, leaving the source text as it was.
 */
#include "Platform/Text.h"

#include <QTextBoundaryFinder>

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

QString unbreakable(QStringView s) {
    QString out;
    out.reserve(s.size() + 8);
    QTextBoundaryFinder lines(QTextBoundaryFinder::Line, s.data(), s.size());
    qsizetype from = 0;
    // For "a b" the finder stops at 2, then at 3, the end, which stops the loop: one joiner goes
    // in before the b and none after it.
    for (qsizetype at = lines.toNextBoundary(); at > 0 && at < s.size(); at = lines.toNextBoundary()) {
        out += s.mid(from, at - from);
        out += QChar(0x2060);
        from = at;
    }
    out += s.mid(from);
    return out;
}

} // namespace Platform::Text
