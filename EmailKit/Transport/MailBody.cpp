#include "EmailKit/Transport/MailBody.h"

#include "EmailKit/Transport/HtmlEntities.h"
#include "Platform/Text.h"

#include <QRegularExpression>
#include <QStringList>
#include <QtAlgorithms>
#include <array>
#include <cstring>
#include <optional>
#include <utility>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace EmailKit::MIME {

namespace {

// The element removals and the generic tag rule are scanned by hand: the obvious regular
// expressions go quadratic on text full of openings that never close.

// The first a or b at or after from, else n. In mail HTML a tag or reference comes every few
// characters, too often for a library search call each: eight characters are tested at once
// with SSE2, else four in a 64-bit word.
qsizetype firstOf(const char16_t *s, qsizetype from, qsizetype n, char16_t a, char16_t b) {
    qsizetype i = from;
#if defined(__SSE2__)
    const __m128i vectorA = _mm_set1_epi16(short(a));
    const __m128i vectorB = _mm_set1_epi16(short(b));
    for (; i + 8 <= n; i += 8) {
        const __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i *>(s + i));
        const int hits =
            _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi16(w, vectorA), _mm_cmpeq_epi16(w, vectorB)));
        if (hits != 0) return i + qCountTrailingZeroBits(uint(hits)) / 2;
    }
#else
    constexpr quint64 ones = 0x0001000100010001ULL;
    constexpr quint64 highs = 0x8000800080008000ULL;
    const quint64 wordA = ones * a;
    const quint64 wordB = ones * b;
    for (; i + 4 <= n; i += 4) {
        quint64 w;
        memcpy(&w, s + i, sizeof w);
        // A lane of x is zero exactly where the character matched.
        const quint64 xa = w ^ wordA;
        const quint64 xb = w ^ wordB;
        if ((((xa - ones) & ~xa) | ((xb - ones) & ~xb)) & highs) break;
    }
#endif
    for (; i < n; ++i)
        if (s[i] == a || s[i] == b) return i;
    return n;
}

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
    const char16_t *s = QStringView(html).utf16();
    while (!noMoreGt) {
        const qsizetype open = firstOf(s, from, html.size(), u'<', u'<');
        if (open == html.size()) break;
        from = open + 1;
        // Only these can start the names in any case ("\u017F" folds to "s").
        const char16_t first = open + 1 < html.size() ? html[open + 1].unicode() : 0;
        if (first != u's' && first != u'S' && first != u'h' && first != u'H' && first != 0x017F) continue;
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

// White space as a Unicode regular expression's \s has it: QChar::isSpace's set (tab to
// carriage return, NEL, and the space, line and paragraph separators) and U+180E, written out
// without branches so a whole line is tested at vector speed.
bool isSpace(char16_t c) {
    return (c == 0x20) | (char16_t(c - 0x09) <= 4) | (c == 0x85) | (c == 0xA0) | (c == 0x1680) |
           (c == 0x180E) | (char16_t(c - 0x2000) <= 0x0A) | (c == 0x2028) | (c == 0x2029) | (c == 0x202F) |
           (c == 0x205F) | (c == 0x3000);
}

bool isSpace(QChar c) {
    return isSpace(c.unicode());
}

using Platform::Text::isBlank;

// A superset of isSpace in four comparisons: control characters and the blank, NEL, the no-break
// space, and U+1680 to U+3000.
bool maybeSpace(char16_t c) {
    return (c <= 0x20) | (c == 0x85) | (c == 0xA0) | (char16_t(c - 0x1680) <= 0x3000 - 0x1680);
}

bool hasSpaceRun(QStringView line) {
    const char16_t *p = line.utf16();
    // Most lines have no two neighbours that can be white space at all.
    bool maybe = false;
    for (qsizetype i = 1; i < line.size(); ++i)
        maybe |= maybeSpace(p[i]) & maybeSpace(p[i - 1]);
    if (!maybe) return false;
    for (qsizetype i = 1; i < line.size(); ++i)
        if (isSpace(p[i]) && isSpace(p[i - 1])) return true;
    return false;
}

// "<br>", "<br/>", "<br />" and the end tags of paragraphs, divisions, list items, table rows and
// headings, in any case, made line breaks.
QString breakLines(const QString &html) {
    static const std::array<QLatin1String, 5> blocks = {QLatin1String("p"), QLatin1String("div"),
                                                        QLatin1String("li"), QLatin1String("tr"),
                                                        QLatin1String("h")};
    QString out;
    qsizetype copied = 0;
    for (qsizetype lt = html.indexOf(QLatin1Char('<')); lt >= 0;
         lt = html.indexOf(QLatin1Char('<'), lt + 1)) {
        const QStringView rest = QStringView(html).sliced(lt + 1);
        qsizetype length = 0; // of the whole tag, "<" and ">" included
        if (rest.startsWith(QLatin1String("br"), Qt::CaseInsensitive)) {
            qsizetype i = 2;
            while (i < rest.size() && isSpace(rest[i]))
                ++i;
            if (i < rest.size() && rest[i] == QLatin1Char('/')) ++i;
            if (i < rest.size() && rest[i] == QLatin1Char('>')) length = i + 2;
        } else if (rest.startsWith(QLatin1Char('/'))) {
            for (const QLatin1String name : blocks) {
                if (!rest.sliced(1).startsWith(name, Qt::CaseInsensitive)) continue;
                qsizetype i = 1 + name.size();
                if (name == QLatin1String("h")) {
                    if (i >= rest.size() || rest[i] < QLatin1Char('1') || rest[i] > QLatin1Char('6'))
                        continue;
                    ++i;
                }
                if (i < rest.size() && rest[i] == QLatin1Char('>')) {
                    length = i + 2;
                    break;
                }
            }
        }
        if (length == 0) continue;
        if (out.isEmpty()) out.reserve(html.size());
        out += QStringView(html).sliced(copied, lt - copied);
        out += QLatin1Char('\n');
        copied = lt + length;
        lt = copied - 1;
    }
    if (copied == 0) return html;
    out += QStringView(html).sliced(copied);
    return out;
}

// The character a reference's name stands for ("amp", "#8217", "#x2019"); nullopt when it is
// none. Numbers beyond the last code point and surrogates are no characters and are left as
// written.
std::optional<char32_t> referenceCharacter(QStringView name) {
    if (name[0] != QLatin1Char('#')) {
        const std::optional<char32_t> c = namedEntity(name);
        if (!c) return std::nullopt;
        // A no-break space in mail layout is spacing, to be squeezed with the blanks around it.
        return *c == 0xA0 ? char32_t(' ') : *c;
    }
    const bool hex = name.size() > 1 && (name[1] == QLatin1Char('x') || name[1] == QLatin1Char('X'));
    const QStringView digits = name.sliced(hex ? 2 : 1);
    if (digits.isEmpty()) return std::nullopt;
    quint64 code = 0;
    for (QChar d : digits) {
        int v = -1;
        if (d >= QLatin1Char('0') && d <= QLatin1Char('9'))
            v = d.unicode() - '0';
        else if (hex && d >= QLatin1Char('a') && d <= QLatin1Char('f'))
            v = d.unicode() - 'a' + 10;
        else if (hex && d >= QLatin1Char('A') && d <= QLatin1Char('F'))
            v = d.unicode() - 'A' + 10;
        if (v < 0) return std::nullopt;
        code = code * (hex ? 16 : 10) + quint64(v);
        if (code >= 0x110000) return std::nullopt;
    }
    if (code >= 0xD800 && code <= 0xDFFF) return std::nullopt;
    return char32_t(code);
}

// The character a reference after "&" stands for ("amp;", "#8217;", "#x2019;"), with the length
// it takes up to and with its ";"; nullopt when it is none.
std::optional<std::pair<char32_t, qsizetype>> reference(QStringView rest) {
    const qsizetype semicolon = rest.left(40).indexOf(QLatin1Char(';'));
    if (semicolon <= 0) return std::nullopt;
    const std::optional<char32_t> c = referenceCharacter(rest.first(semicolon));
    if (!c) return std::nullopt;
    return std::pair{*c, semicolon + 1};
}

// Every named, decimal and hexadecimal reference replaced in one pass, so text escaped twice
// ("&amp;lt;") keeps exactly one level of escaping.
QString decodeReferences(const QString &text) {
    qsizetype amp = text.indexOf(QLatin1Char('&'));
    if (amp < 0) return text;
    QString out;
    out.reserve(text.size());
    qsizetype copied = 0;
    while (amp >= 0) {
        if (const auto found = reference(QStringView(text).sliced(amp + 1))) {
            out += QStringView(text).sliced(copied, amp - copied);
            const char32_t c = found->first;
            out += QStringView(QString::fromUcs4(&c, 1));
            copied = amp + 1 + found->second;
        }
        amp = text.indexOf(QLatin1Char('&'), std::max(amp + 1, copied));
    }
    if (copied == 0) return text;
    out += QStringView(text).sliced(copied);
    return out;
}

// The length of a line-break tag ("<br>", "<br/>", "<br />") or block end tag ("</p>", "</div>",
// "</li>", "</tr>", "</h1>" to "</h6>") at the start of the text, any case; 0 for any other.
qsizetype breakTagLength(QStringView tag) {
    const auto is = [&](qsizetype i, char lower) {
        return i < tag.size() && (tag[i].unicode() | 0x20) == lower;
    };
    if (is(1, 'b') && is(2, 'r')) {
        qsizetype i = 3;
        while (i < tag.size() && isSpace(tag[i]))
            ++i;
        if (i < tag.size() && tag[i] == QLatin1Char('/')) ++i;
        return i < tag.size() && tag[i] == QLatin1Char('>') ? i + 1 : 0;
    }
    if (tag.size() < 4 || tag[1] != QLatin1Char('/')) return 0;
    qsizetype i = 0;
    if (is(2, 'p'))
        i = 3;
    else if (is(2, 'l') && is(3, 'i'))
        i = 4;
    else if (is(2, 't') && is(3, 'r'))
        i = 4;
    else if (is(2, 'd') && is(3, 'i') && is(4, 'v'))
        i = 5;
    else if (is(2, 'h') && tag.size() > 3 && tag[3] >= QLatin1Char('1') && tag[3] <= QLatin1Char('6'))
        i = 4;
    return i > 0 && i < tag.size() && tag[i] == QLatin1Char('>') ? i + 1 : 0;
}

// Comments, line breaks, tags and references done in one pass over the text with the head,
// script and style elements gone. It gives what the steps one after another give; where they
// could differ (a comment or tag never closed, a "<" inside a tag) it gives up with nullopt.
std::optional<QString> plainInOnePass(QStringView t) {
    const char16_t *s = t.utf16();
    const qsizetype n = t.size();
    QString out(n, Qt::Uninitialized);
    char16_t *o = reinterpret_cast<char16_t *>(out.data());
    qsizetype i = 0; // the first character not yet written or skipped
    for (;;) {
        const qsizetype at = firstOf(s, i, n, u'<', u'&');
        // An HTML part without a body is a null string, whose data is a null pointer: memcpy
        // must not see it, even for no bytes.
        if (at > i) memcpy(o, s + i, size_t(at - i) * sizeof(char16_t));
        o += at - i;
        if (at == n) break;
        if (s[at] == u'&') {
            // The name runs to a ";" within 40 characters; a reference never runs into a tag:
            // the tag's blank would end it.
            const qsizetype limit = std::min(n, at + 41);
            qsizetype semicolon = at + 1;
            while (semicolon < limit && s[semicolon] != u';' && s[semicolon] != u'<')
                ++semicolon;
            std::optional<char32_t> c;
            if (semicolon < limit && s[semicolon] == u';' && semicolon > at + 1)
                c = referenceCharacter(t.sliced(at + 1, semicolon - at - 1));
            if (!c) {
                *o++ = u'&';
                i = at + 1;
            } else if (QChar::requiresSurrogates(*c)) {
                *o++ = QChar::highSurrogate(*c);
                *o++ = QChar::lowSurrogate(*c);
                i = semicolon + 1;
            } else {
                *o++ = char16_t(*c);
                i = semicolon + 1;
            }
            continue;
        }
        if (at + 3 < n && s[at + 1] == u'!' && s[at + 2] == u'-' && s[at + 3] == u'-') {
            const qsizetype close = t.indexOf(QLatin1String("-->"), at + 4);
            if (close < 0) return std::nullopt;
            *o++ = u' ';
            i = close + 3;
            continue;
        }
        if (const qsizetype length = breakTagLength(t.sliced(at))) {
            *o++ = u'\n';
            i = at + length;
            continue;
        }
        const qsizetype gt = firstOf(s, at + 1, n, u'<', u'>');
        if (gt == n || s[gt] == u'<') return std::nullopt;
        if (gt == at + 1) {
            *o++ = u'<';
            i = at + 1;
            continue;
        }
        *o++ = u' ';
        i = gt + 1;
    }
    out.truncate(o - reinterpret_cast<const char16_t *>(out.constData()));
    return out;
}

} // namespace

QString htmlToText(const QString &html) {
    QString text = dropElements(html);
    if (std::optional<QString> plain = plainInOnePass(text)) return *std::move(plain);

    text = dropSpans(text, QLatin1String("<!--"), QLatin1String("-->"), 0);
    text = breakLines(text);
    text = dropSpans(text, QLatin1String("<"), QLatin1String(">"), 1);
    return decodeReferences(text);
}

QString cleanBody(const QString &body) {
    static const QRegularExpression attribution(QStringLiteral("^On .{6,80} wrote:$"),
                                                QRegularExpression::UseUnicodePropertiesOption);
    static const QLatin1String underscores("________________________________");

    // Lines are read in place and the kept ones written straight to the result: a long body has
    // thousands of lines.
    const QStringView text(body);
    QString out(text.size(), Qt::Uninitialized);
    QChar *o = out.data();
    bool anyKept = false;
    bool lastKeptEmpty = false;
    for (qsizetype from = 0; from <= text.size();) {
        const qsizetype lf = firstOf(text.utf16(), from, text.size(), u'\n', u'\n');
        QStringView raw = text.sliced(from, lf - from);
        // CRLF counts as LF.
        if (lf < text.size() && raw.endsWith(QLatin1Char('\r'))) raw.chop(1);
        from = lf + 1;
        qsizetype b = 0, e = raw.size();
        while (b < e && isBlank(raw[b].unicode()))
            ++b;
        while (e > b && isBlank(raw[e - 1].unicode()))
            --e;
        const QStringView line = raw.sliced(b, e - b);
        if (line.startsWith(QLatin1Char('>'))) continue;
        // The regular expressions run only on lines that can match them.
        const char16_t first = line.isEmpty() ? 0 : line.front().unicode();
        if ((first == u'-' && line.startsWith(QLatin1String("-----Original Message-----"))) ||
            (first == u'_' && line.startsWith(underscores)) ||
            (first == u'O' && line.startsWith(QLatin1String("On ")) &&
             line.endsWith(QLatin1String(" wrote:")) && attribution.match(line.toString()).hasMatch()))
            break;
        if (line.isEmpty()) {
            if (anyKept && !lastKeptEmpty) {
                *o++ = QLatin1Char('\n');
                lastKeptEmpty = true;
            }
            continue;
        }
        if (anyKept) *o++ = QLatin1Char('\n');
        anyKept = true;
        lastKeptEmpty = false;
        if (!hasSpaceRun(line)) {
            memcpy(o, line.data(), size_t(line.size()) * sizeof(QChar));
            o += line.size();
            continue;
        }
        // Every run of two or more white-space characters made one blank.
        for (qsizetype i = 0; i < line.size();) {
            qsizetype j = i;
            while (j < line.size() && isSpace(line[j]))
                ++j;
            if (j - i >= 2) {
                *o++ = QLatin1Char(' ');
                i = j;
            } else {
                *o++ = line[i++];
            }
        }
    }
    out.truncate(o - out.constData());
    const QStringView kept = QStringView(out).trimmed();
    if (kept.size() == out.size()) return out;
    return kept.toString();
}

} // namespace EmailKit::MIME
