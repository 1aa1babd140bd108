#include "EmailKit/Transport/MailBody.h"

#include "Platform/Text.h"

#include <QRegularExpression>
#include <QStringList>
#include <array>
#include <limits>

namespace EmailKit::MIME {

namespace {

// The element removals and the generic tag rule are scanned by hand: the obvious regular
// expressions go quadratic on text full of openings that never close.

// Removes <script …>…</script>, <style …>…</style> and <head …>…</head> (any case), each with
// its content, leaving a blank. An element whose end tag never comes is left as it is.
QString dropElements(const QString &html) {
    static const std::array<QLatin1String, 3> names = {QLatin1String("script"), QLatin1String("style"),
                                                       QLatin1String("head")};
    std::array<bool, 3> unclosed = {false, false, false};
    QString out;
    qsizetype copied = 0;
    qsizetype from = 0;
    bool noMoreGt = false;
    while (!noMoreGt) {
        const qsizetype open = html.indexOf(QLatin1Char('<'), from);
        if (open < 0) break;
        from = open + 1;
        int which = -1;
        for (int n = 0; n < 3; ++n)
            if (QStringView(html).sliced(open + 1).startsWith(names[n], Qt::CaseInsensitive)) which = n;
        if (which < 0 || unclosed[which]) continue;
        const qsizetype gt = html.indexOf(QLatin1Char('>'), open + 1 + names[which].size());
        if (gt < 0) {
            noMoreGt = true;
            break;
        }
        const QString endTag = QStringLiteral("</") + names[which] + QLatin1Char('>');
        const qsizetype end = html.indexOf(endTag, gt + 1, Qt::CaseInsensitive);
        if (end < 0) {
            unclosed[which] = true;
            continue;
        }
        out += QStringView(html).sliced(copied, open - copied);
        out += QLatin1Char(' ');
        copied = from = end + endTag.size();
    }
    if (copied == 0) return html;
    out += QStringView(html).sliced(copied);
    return out;
}

// Text between start and the first end after it is replaced by a blank; minInner is the least
// number of characters the inside must have.
QString dropSpans(const QString &text, QLatin1String start, QLatin1String end, qsizetype minInner) {
    QString out;
    qsizetype copied = 0;
    qsizetype from = 0;
    for (;;) {
        const qsizetype open = text.indexOf(start, from);
        if (open < 0) break;
        const qsizetype close = text.indexOf(end, open + start.size());
        if (close < 0) break; // nor will any later opening close
        if (close - open - start.size() < minInner) {
            from = open + 1;
            continue;
        }
        out += QStringView(text).sliced(copied, open - copied);
        out += QLatin1Char(' ');
        copied = from = close + end.size();
    }
    if (copied == 0) return text;
    out += QStringView(text).sliced(copied);
    return out;
}

} // namespace

QString htmlToText(const QString &html) {
    QString text = dropElements(html);
    text = dropSpans(text, QLatin1String("<!--"), QLatin1String("-->"), 0);

    static const QRegularExpression lineEnds(QStringLiteral("<br\\s*/?>|</(p|div|li|tr|h[1-6])>"),
                                             QRegularExpression::CaseInsensitiveOption |
                                                 QRegularExpression::UseUnicodePropertiesOption);
    text.replace(lineEnds, QStringLiteral("\n"));
    text = dropSpans(text, QLatin1String("<"), QLatin1String(">"), 1);

    // "&amp;" goes last so that text escaped twice keeps one level of escaping.
    static const std::array<std::pair<QLatin1String, QString>, 14> entities = {{
        {QLatin1String("&nbsp;"), QStringLiteral(" ")},
        {QLatin1String("&lt;"), QStringLiteral("<")},
        {QLatin1String("&gt;"), QStringLiteral(">")},
        {QLatin1String("&quot;"), QStringLiteral("\"")},
        {QLatin1String("&#39;"), QStringLiteral("'")},
        {QLatin1String("&apos;"), QStringLiteral("'")},
        {QLatin1String("&rsquo;"), QStringLiteral("\u2019")},
        {QLatin1String("&lsquo;"), QStringLiteral("\u2018")},
        {QLatin1String("&rdquo;"), QStringLiteral("\u201D")},
        {QLatin1String("&ldquo;"), QStringLiteral("\u201C")},
        {QLatin1String("&mdash;"), QStringLiteral("\u2014")},
        {QLatin1String("&ndash;"), QStringLiteral("\u2013")},
        {QLatin1String("&hellip;"), QStringLiteral("\u2026")},
        {QLatin1String("&amp;"), QStringLiteral("&")},
    }};
    if (text.contains(QLatin1Char('&')))
        for (const auto &[entity, replacement] : entities)
            text.replace(entity, replacement);

    if (!text.contains(QLatin1String("&#"))) return text;
    static const QRegularExpression decimal(QStringLiteral("&#([0-9]+);"));
    QString out;
    qsizetype copied = 0;
    for (QRegularExpressionMatchIterator it = decimal.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        bool ok = false;
        const qulonglong code = m.capturedView(1).toULongLong(&ok);
        // Too big for 32 bits, a surrogate, or past the last code point: left as written.
        if (!ok || code > std::numeric_limits<quint32>::max() || (code >= 0xD800 && code <= 0xDFFF) ||
            code >= 0x110000)
            continue;
        out += QStringView(text).sliced(copied, m.capturedStart() - copied);
        const char32_t c = char32_t(code);
        out += QString::fromUcs4(&c, 1);
        copied = m.capturedEnd();
    }
    if (copied == 0) return text;
    out += QStringView(text).sliced(copied);
    return out;
}

QString cleanBody(const QString &body) {
    static const QRegularExpression attribution(QStringLiteral("^On .{6,80} wrote:$"),
                                                QRegularExpression::UseUnicodePropertiesOption);
    static const QRegularExpression spaces(QStringLiteral("\\s{2,}"),
                                           QRegularExpression::UseUnicodePropertiesOption);
    static const QLatin1String underscores("________________________________");

    QString text = body;
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    QStringList kept;
    for (QStringView raw : QStringView(text).split(QLatin1Char('\n'))) {
        QString line = Platform::Text::trimBlanks(raw);
        if (line.startsWith(QLatin1Char('>'))) continue;
        if (line.startsWith(QLatin1String("-----Original Message-----")) || line.startsWith(underscores) ||
            attribution.match(line).hasMatch())
            break;
        if (line.isEmpty()) {
            if (!kept.isEmpty() && !kept.last().isEmpty()) kept.append(line);
            continue;
        }
        line.replace(spaces, QStringLiteral(" "));
        kept.append(line);
    }
    return kept.join(QLatin1Char('\n')).trimmed();
}

} // namespace EmailKit::MIME
