/*
 * Counts and cuts text by grapheme clusters, what a reader sees as one character, so an emoji or
 * accented letter of several UTF-16 units is never split. Each function walks a fresh
 * QTextBoundaryFinder over the text.
 */
#include "Platform/Graphemes.h"

#include <QTextBoundaryFinder>

namespace Platform::Graphemes {

qsizetype count(const QString &text) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype n = 0;
    while (finder.toNextBoundary() != -1)
        ++n;
    return n;
}

QString prefix(const QString &text, qsizetype n) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype end = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const qsizetype next = finder.toNextBoundary();
        // Fewer than n clusters: the whole text is the prefix.
        if (next == -1) return text;
        end = next;
    }
    return text.left(end);
}

QString last(const QString &text) {
    if (text.isEmpty()) return {};
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    finder.toEnd();
    const qsizetype start = finder.toPreviousBoundary();
    return start < 0 ? text : text.mid(start);
}

QString shortened(const QString &text, qsizetype limit) {
    if (count(text) <= limit) return text;
    // The ellipsis takes one place of the limit: "abcdef" with limit 4 becomes "abc…".
    return prefix(text, limit - 1) + QStringLiteral("…");
}

} // namespace Platform::Graphemes
