/*
 * Turns a model's Markdown answer into to-do titles, one line at a time: a line without a list
 * marker is dropped, the others lose their marks and are cut to length. For example "- [x] **Buy
 * milk**" becomes "[x] **Buy milk**", then "**Buy milk**", then "Buy milk".
 */
#include "ScreenKit/Core/Bullets.h"

#include "Platform/Graphemes.h"
#include "Platform/Text.h"

#include <QRegularExpression>

namespace ScreenKit::Bullets {

QStringList parse(const QString &text) {
    static const QRegularExpression marker(QStringLiteral("^([-*•]|\\d+[.)])\\s+"),
                                           QRegularExpression::UseUnicodePropertiesOption);
    static const QRegularExpression checkBox(QStringLiteral("^\\[[ xX]?\\]\\s*"),
                                             QRegularExpression::UseUnicodePropertiesOption);
    QStringList items;
    for (const QString &piece : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        QString line = Platform::Text::trimBlanks(piece);
        const QRegularExpressionMatch m = marker.match(line);
        // A bold line such as "**Plan**" stops here: it starts with "*", but no white space
        // follows that sign.
        if (!m.hasMatch()) continue;
        line.remove(0, m.capturedLength());
        line.remove(checkBox);
        // Taking one kind of mark out can join the signs around it into the other ("*__*").
        while (line.contains(QLatin1String("**")) || line.contains(QLatin1String("__"))) {
            line.remove(QStringLiteral("**"));
            line.remove(QStringLiteral("__"));
        }
        line = Platform::Text::trimAll(line);
        // Reached with nothing left when a bullet held only marks, such as "- ****".
        if (line.isEmpty()) continue;
        items.append(Platform::Graphemes::prefix(line, 200));
    }
    return items;
}

} // namespace ScreenKit::Bullets
