#include "EmailKit/Transport/MIME.h"

#include "Platform/Text.h"

#include <QByteArrayView>
#include <QRegularExpression>
#include <QStringDecoder>
#include <array>
#include <cstring>

namespace EmailKit::MIME {

namespace {

using Platform::Text::trimBlanks;

// ---- bytes ----

// Base64 digit values; -1 for any other byte.
constexpr std::array<qint8, 256> base64Values = [] {
    std::array<qint8, 256> t{};
    for (auto &v : t)
        v = -1;
    for (int i = 0; i < 26; ++i) {
        t[size_t('A' + i)] = qint8(i);
        t[size_t('a' + i)] = qint8(26 + i);
    }
    for (int i = 0; i < 10; ++i)
        t[size_t('0' + i)] = qint8(52 + i);
    t[size_t('+')] = 62;
    t[size_t('/')] = 63;
    return t;
}();

int base64Value(char c) {
    return base64Values[uchar(c)];
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool isBlankByte(char c) {
    return c == ' ' || c == '\t';
}

QByteArrayView trimmedBlanks(QByteArrayView v) {
    while (!v.isEmpty() && isBlankByte(v.front()))
        v = v.sliced(1);
    while (!v.isEmpty() && isBlankByte(v.back()))
        v.chop(1);
    return v;
}

// A transfer-encoded body: every Base64 digit, the rest skipped; what is left must be whole
// Base64 with its padding at the end only. Decoded in one pass, without a cleaned copy.
std::optional<QByteArray> bodyBase64(QByteArrayView text) {
    qsizetype digits = 0;
    qsizetype padding = 0;
    for (char c : text) {
        if (c == '=') {
            ++padding;
        } else if (base64Value(c) >= 0) {
            if (padding > 0) return std::nullopt;
            ++digits;
        }
    }
    if (padding > 2 || (digits + padding) % 4 != 0) return std::nullopt;
    QByteArray out(digits * 3 / 4, Qt::Uninitialized);
    char *o = out.data();
    quint32 acc = 0;
    int bits = 0;
    for (char c : text) {
        const int v = base64Value(c);
        if (v < 0) continue;
        acc = (acc << 6) | quint32(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            *o++ = char((acc >> bits) & 0xFF);
        }
    }
    out.truncate(o - out.data());
    return out;
}

// An encoded word's Base64 as mail programs really write it: missing padding is no matter, and
// padding (extra, or in the middle where two payloads were run together) ends a group.
QByteArray lenientBase64(QByteArrayView text) {
    QByteArray out(text.size() * 3 / 4 + 3, Qt::Uninitialized);
    char *o = out.data();
    quint32 acc = 0;
    int bits = 0;
    for (char c : text) {
        if (c == '=') {
            acc = 0;
            bits = 0;
            continue;
        }
        const int v = base64Value(c);
        if (v < 0) continue;
        acc = (acc << 6) | quint32(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            *o++ = char((acc >> bits) & 0xFF);
        }
    }
    out.truncate(o - out.data());
    return out;
}

QByteArray quotedPrintableView(QByteArrayView bytes, bool underscoreIsSpace) {
    QByteArray out(bytes.size(), Qt::Uninitialized);
    char *o = out.data();
    const char *p = bytes.data();
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (!underscoreIsSpace) {
            // A body is mostly plain bytes: they go over at memchr's speed up to the next "=".
            const void *eq = memchr(p + i, '=', size_t(n - i));
            const qsizetype at = eq ? static_cast<const char *>(eq) - p : n;
            memcpy(o, p + i, size_t(at - i));
            o += at - i;
            i = at;
            if (i >= n) break;
        }
        const char c = p[i];
        if (c == '=' && i + 1 < n) {
            if (p[i + 1] == '\n') {
                ++i;
                continue;
            }
            if (p[i + 1] == '\r') {
                ++i;
                if (i + 1 < n && p[i + 1] == '\n') ++i;
                continue;
            }
            if (i + 2 < n) {
                const int hi = hexValue(p[i + 1]);
                const int lo = hexValue(p[i + 2]);
                if (hi >= 0 && lo >= 0) {
                    *o++ = char(hi * 16 + lo);
                    i += 2;
                    continue;
                }
            }
        }
        *o++ = underscoreIsSpace && c == '_' ? ' ' : c;
    }
    out.truncate(o - out.data());
    return out;
}

// ---- header text ----

// Windows-1252 for 0x80 to 0x9F; the five bytes it leaves undefined stay the C1 controls.
constexpr std::array<char16_t, 32> cp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

QString windows1252(QByteArrayView bytes) {
    QString out(bytes.size(), Qt::Uninitialized);
    QChar *o = out.data();
    for (char c : bytes) {
        const uchar b = uchar(c);
        *o++ = QChar(b >= 0x80 && b < 0xA0 ? cp1252High[b - 0x80] : char16_t(b));
    }
    return out;
}

bool isAscii(QByteArrayView bytes) {
    for (char c : bytes)
        if (uchar(c) >= 0x80) return false;
    return true;
}

bool isUtf8(QByteArrayView bytes) {
    if (isAscii(bytes)) return true;
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString ignored = utf8.decode(bytes);
    return !utf8.hasError();
}

// Header bytes as text: UTF-8 when they are valid UTF-8, else the 8-bit charset that unlabelled
// header bytes are nearly always in.
QString headerBytesText(QByteArrayView bytes, bool utf8) {
    if (isAscii(bytes)) return QString::fromLatin1(bytes);
    return utf8 ? QString::fromUtf8(bytes) : windows1252(bytes);
}

QString headerText(QByteArrayView bytes) {
    return headerBytesText(bytes, isUtf8(bytes));
}

// RFC 2047 words over a text whose characters stand for bytes as the caller says: the payload
// of each word is turned back into its bytes (payloadBytes), the text between words into text
// (plain).
template <class Plain, class PayloadBytes>
QString decodeWordsWith(QStringView text, Plain plain, PayloadBytes payloadBytes) {
    if (!text.contains(QLatin1String("=?"))) return plain(text);
    static const QRegularExpression gap(QStringLiteral("\\?=[ \\t\\r\\n]+=\\?"));
    static const QRegularExpression word(QStringLiteral("=\\?([^?]+)\\?([BbQq])\\?([^?]*)\\?="));
    if (!gap.isValid() || !word.isValid()) return plain(text);
    QString joined = text.toString();
    joined.replace(gap, QStringLiteral("?==?"));

    QString out;
    out.reserve(joined.size());
    qsizetype last = 0;
    for (QRegularExpressionMatchIterator it = word.globalMatch(joined); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out += plain(QStringView(joined).sliced(last, m.capturedStart() - last));
        QStringView charset = m.capturedView(1);
        if (const qsizetype star = charset.indexOf(QLatin1Char('*')); star >= 0) charset.truncate(star);
        const QByteArray payload = payloadBytes(m.capturedView(3));
        const QByteArray bytes = m.capturedView(2).compare(QLatin1String("B"), Qt::CaseInsensitive) == 0
                                     ? lenientBase64(payload)
                                     : quotedPrintableView(payload, true);
        out += decodeCharset(bytes, charset.toString());
        last = m.capturedEnd();
    }
    out += plain(QStringView(joined).sliced(last));
    return out;
}

// Encoded words of raw header bytes, each payload from the very bytes that were sent.
QString decodeRawWords(QByteArrayView raw) {
    const bool utf8 = isUtf8(raw);
    // Latin-1 maps each byte to one character and back, so the bytes survive the matching.
    return decodeWordsWith(
        QString::fromLatin1(raw), [utf8](QStringView v) { return headerBytesText(v.toLatin1(), utf8); },
        [](QStringView v) { return v.toLatin1(); });
}

// An address holding an encoded word is none: the word could only ever be read as a name, and
// taken as it stands it would send a reply to "=?utf-8?q?...?=".
QString addressOrNothing(QString addr) {
    static const QRegularExpression word(QStringLiteral("=\\?[^?]+\\?[BbQq]\\?[^?]*\\?="));
    if (addr.contains(QLatin1String("=?")) && addr.contains(word)) return QString();
    return addr;
}

// (display name, address) of one mailbox. The address is found in the text as it came, before
// any encoded word is decoded: a word can only ever make up the display name. text turns a
// stretch of the header into text, name makes a display name of it.
template <class Text, class Name>
std::pair<QString, QString> mailboxWith(QStringView s, Text text, Name name) {
    const auto trimmable = [](QChar c) {
        return c == QLatin1Char(' ') || c == QLatin1Char('"') || c == QLatin1Char('\'');
    };
    const qsizetype open = s.lastIndexOf(QLatin1Char('<'));
    const qsizetype close = s.lastIndexOf(QLatin1Char('>'));
    if (open >= 0 && close >= 0 && open < close) {
        const QString addr = addressOrNothing(trimBlanks(text(s.sliced(open + 1, close - open - 1))));
        QStringView phrase = s.first(open);
        while (!phrase.isEmpty() && trimmable(phrase.front()))
            phrase = phrase.sliced(1);
        while (!phrase.isEmpty() && trimmable(phrase.back()))
            phrase.chop(1);
        const QString display = trimBlanks(name(phrase));
        return {display.isEmpty() ? addr : display, addr};
    }
    // The old form "address (Name)": the comment is the name and no part of the address.
    const qsizetype paren = s.indexOf(QLatin1Char('('));
    const qsizetype end = s.lastIndexOf(QLatin1Char(')'));
    if (paren >= 0 && end > paren) {
        const QString addr = addressOrNothing(trimBlanks(text(s.first(paren)) + text(s.sliced(end + 1))));
        const QString display = trimBlanks(name(s.sliced(paren + 1, end - paren - 1)));
        return {display.isEmpty() ? addr : display, addr};
    }
    const QString addr = addressOrNothing(trimBlanks(text(s)));
    const QString display = trimBlanks(name(s));
    return {display.isEmpty() ? addr : display, addr};
}

std::pair<QString, QString> rawMailbox(QByteArrayView raw) {
    const bool utf8 = isUtf8(raw);
    return mailboxWith(
        QString::fromLatin1(raw), [utf8](QStringView v) { return headerBytesText(v.toLatin1(), utf8); },
        [](QStringView v) { return decodeRawWords(v.toLatin1()); });
}

// ---- parts as views into the raw message ----

struct Field {
    QByteArray name;  // lower-case
    QByteArray value; // unfolded, trimmed, as sent
};

// A message or body part whose body is a view into the bytes it was cut from: nothing of a
// body is copied until a text part is decoded.
struct RawPart {
    QList<Field> fields;
    QByteArrayView body;

    const QByteArray *field(QByteArrayView name) const {
        for (const Field &f : fields)
            if (f.name == name) return &f.value;
        return nullptr;
    }
    QString text(QByteArrayView name, const QString &fallback = QString()) const {
        const QByteArray *v = field(name);
        return v ? headerText(*v) : fallback;
    }
};

// Where the header section ends: (end of the last header line, start of the body) at the first
// line end followed by an empty line, whichever line ends the two have (one pass: a message with
// bare LF line ends is not searched to its end for CRLF first); nullopt without one.
std::optional<std::pair<qsizetype, qsizetype>> headerEnd(QByteArrayView bytes) {
    const char *p = bytes.data();
    const qsizetype n = bytes.size();
    for (qsizetype at = 0; at < n;) {
        const void *hit = memchr(p + at, '\n', size_t(n - at));
        if (!hit) break;
        const qsizetype lf = static_cast<const char *>(hit) - p;
        const qsizetype lineEnd = lf > 0 && p[lf - 1] == '\r' ? lf - 1 : lf;
        if (lf + 1 < n && p[lf + 1] == '\n') return std::pair{lineEnd, lf + 2};
        if (lf + 2 < n && p[lf + 1] == '\r' && p[lf + 2] == '\n') return std::pair{lineEnd, lf + 3};
        at = lf + 1;
    }
    return std::nullopt;
}

RawPart cut(QByteArrayView bytes) {
    RawPart part;
    const auto end = headerEnd(bytes);
    const QByteArrayView head = end ? bytes.first(end->first) : bytes;
    if (end) part.body = bytes.sliced(end->second);

    qsizetype current = -1;
    qsizetype pos = 0;
    while (pos <= head.size()) {
        const qsizetype lf = head.indexOf('\n', pos);
        QByteArrayView line = head.sliced(pos, (lf < 0 ? head.size() : lf) - pos);
        pos = lf < 0 ? head.size() + 1 : lf + 1;
        if (line.endsWith('\r')) line.chop(1);
        if (!line.isEmpty() && isBlankByte(line.front()) && current >= 0) {
            // A value that starts on a folded line is trimmed like any other.
            QByteArray &value = part.fields[current].value;
            const QByteArrayView more = trimmedBlanks(line);
            if (!more.isEmpty()) {
                if (!value.isEmpty()) value += ' ';
                value += more;
            }
            continue;
        }
        const qsizetype colon = line.indexOf(':');
        if (colon < 0) continue;
        const QByteArray name = trimmedBlanks(line.first(colon)).toByteArray().toLower();
        current = -1;
        for (qsizetype i = 0; i < part.fields.size() && current < 0; ++i)
            if (part.fields[i].name == name) current = i;
        if (current < 0) {
            part.fields.append({name, trimmedBlanks(line.sliced(colon + 1)).toByteArray()});
            current = part.fields.size() - 1;
        }
    }
    return part;
}

// The next place from `from` on where the text of a delimiter starts a line. Attachments make up
// most of a large body: a scan for the line break before the delimiter goes through them at
// memmem's speed.
qsizetype findDelimiterStart(QByteArrayView body, const QByteArray &dashes, qsizetype from) {
    if (from == 0 && body.startsWith(dashes)) return 0;
    const QByteArray needle = '\n' + dashes;
    const qsizetype start = std::max<qsizetype>(0, from - 1);
    if (start >= body.size()) return -1;
    const void *hit =
        memmem(body.data() + start, size_t(body.size() - start), needle.constData(), size_t(needle.size()));
    return hit ? static_cast<const char *>(hit) - body.data() + 1 : -1;
}

// The parts of a multipart body. A delimiter is a whole line: "--" and the boundary, "--" after
// it on the closing one, then only blanks to the line end (RFC 2046). The line break before a
// delimiter belongs to it, not to the part above.
QList<QByteArrayView> multipartViews(QByteArrayView body, QByteArrayView boundary) {
    QList<QByteArrayView> parts;
    if (boundary.isEmpty()) return parts;
    const QByteArray dashes = "--" + boundary.toByteArray();
    qsizetype partStart = -1;
    qsizetype from = 0;
    while (from <= body.size()) {
        const qsizetype at = findDelimiterStart(body, dashes, from);
        if (at < 0) break;
        from = at + 1;
        if (at > 0 && body[at - 1] != '\n') continue;
        qsizetype j = at + dashes.size();
        const bool closing = body.sliced(j).startsWith("--");
        if (closing) j += 2;
        while (j < body.size() && isBlankByte(body[j]))
            ++j;
        qsizetype next = j;
        if (j < body.size()) {
            if (body[j] == '\n')
                next = j + 1;
            else if (body[j] == '\r' && j + 1 < body.size() && body[j + 1] == '\n')
                next = j + 2;
            else if (body[j] == '\r' && j + 1 == body.size())
                next = j + 1;
            else
                continue;
        }
        if (partStart >= 0) {
            qsizetype partEnd = at;
            if (partEnd > partStart && body[partEnd - 1] == '\n') --partEnd;
            if (partEnd > partStart && body[partEnd - 1] == '\r') --partEnd;
            parts.append(body.sliced(partStart, partEnd - partStart));
        }
        if (closing) return parts;
        partStart = next;
        from = next;
    }
    if (partStart >= 0) parts.append(body.sliced(std::min(partStart, body.size())));
    return parts;
}

// Cuts at a character boundary so a surrogate pair is never split.
QString capped(QString text) {
    if (text.size() <= maxTextChars) return text;
    qsizetype n = maxTextChars;
    if (text.at(n - 1).isHighSurrogate()) --n;
    text.truncate(n);
    return text;
}

QString mediaType(const QString &contentType) {
    for (const QString &piece : contentType.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        return trimBlanks(piece).toLower();
    return QStringLiteral("text/plain");
}

QString charsetText(QByteArrayView bytes, const QString &charset);

QString bodyText(const RawPart &part, const QString &contentType) {
    const QString encoding = part.text("content-transfer-encoding").trimmed().toLower();
    const QString charset = param(contentType, QStringLiteral("charset")).value_or(QStringLiteral("utf-8"));
    if (encoding == QLatin1String("base64")) {
        if (const std::optional<QByteArray> decoded = bodyBase64(part.body))
            return capped(charsetText(*decoded, charset));
    } else if (encoding == QLatin1String("quoted-printable")) {
        return capped(charsetText(quotedPrintableView(part.body, false), charset));
    }
    return capped(charsetText(part.body, charset));
}

struct Texts {
    std::optional<QString> plain;
    std::optional<QString> html;
    // The record only falls back to HTML without a plain part: once one is found, the rest of the
    // message need not be decoded.
    bool plainIsEnough = false;

    bool done() const { return plain && (html || plainIsEnough); }
};

void collect(const RawPart &part, int depth, int &partsLeft, Texts &found) {
    const QString contentType = part.text("content-type", QStringLiteral("text/plain"));
    const QString media = mediaType(contentType);
    if (media.startsWith(QLatin1String("multipart/"))) {
        if (const std::optional<QString> boundary = param(contentType, QStringLiteral("boundary"))) {
            // Deeper nesting and parts beyond the budget are skipped rather than followed.
            if (depth >= maxDepth) return;
            for (const QByteArrayView raw : multipartViews(part.body, boundary->toUtf8())) {
                if (found.done()) return;
                if (--partsLeft < 0) return;
                collect(cut(raw), depth + 1, partsLeft, found);
            }
            return;
        }
    }
    if (part.text("content-disposition").toLower().startsWith(QLatin1String("attachment"))) return;
    const bool plain = media == QLatin1String("text/plain");
    if (!plain && media != QLatin1String("text/html")) return;
    if (plain ? found.plain.has_value() : found.html.has_value() || found.done()) return;
    (plain ? found.plain : found.html) = bodyText(part, contentType);
}

// The first word of a structured value, lower-case, without parameters or comments.
QString token(const QString &value) {
    QStringView v(value);
    const qsizetype end = std::min(v.indexOf(QLatin1Char(';')) < 0 ? v.size() : v.indexOf(QLatin1Char(';')),
                                   v.indexOf(QLatin1Char('(')) < 0 ? v.size() : v.indexOf(QLatin1Char('(')));
    return v.first(end).trimmed().toString().toLower();
}

bool isBulk(const RawPart &top, const QString &fromAddress) {
    // Mailing lists and automatic senders mark themselves so (RFC 2369, RFC 2919, RFC 3834).
    if (top.field("list-unsubscribe") || top.field("list-id")) return true;
    if (const QByteArray *precedence = top.field("precedence")) {
        const QString value = headerText(*precedence);
        if (value.toLower().contains(QLatin1String("bulk"))) return true;
        const QString kind = token(value);
        if (kind == QLatin1String("list") || kind == QLatin1String("junk")) return true;
    }
    if (const QByteArray *autoSubmitted = top.field("auto-submitted")) {
        const QString kind = token(headerText(*autoSubmitted));
        if (!kind.isEmpty() && kind != QLatin1String("no")) return true;
    }
    const QString sender = fromAddress.toLower();
    for (const char *marker :
         {"noreply", "no-reply", "donotreply", "newsletter", "notifications", "marketing", "promo"})
        if (sender.contains(QLatin1String(marker))) return true;
    return false;
}

// ---- dates ----

const std::array<const char *, 7> weekdays = {"sunday",   "monday", "tuesday", "wednesday",
                                              "thursday", "friday", "saturday"};
const std::array<const char *, 12> months = {"january",   "february", "march",    "april",
                                             "may",       "june",     "july",     "august",
                                             "september", "october",  "november", "december"};

// A cursor over the date text; every reader leaves it unchanged when it fails.
struct Scanner {
    QStringView s;
    qsizetype i = 0;

    bool atEnd() const { return i >= s.size(); }
    void blanks() {
        while (i < s.size() && (s[i] == QLatin1Char(' ') || s[i] == QLatin1Char('\t')))
            ++i;
    }
    bool literal(QChar c) {
        if (i < s.size() && s[i] == c) {
            ++i;
            return true;
        }
        return false;
    }
    std::optional<int> number(int minDigits, int maxDigits, int *digits = nullptr) {
        qsizetype j = i;
        int value = 0;
        while (j < s.size() && j - i < maxDigits && s[j] >= QLatin1Char('0') && s[j] <= QLatin1Char('9'))
            value = value * 10 + (s[j++].unicode() - '0');
        if (j - i < minDigits) return std::nullopt;
        if (j < s.size() && s[j] >= QLatin1Char('0') && s[j] <= QLatin1Char('9')) return std::nullopt;
        if (digits) *digits = int(j - i);
        i = j;
        return value;
    }
    // Index of the name matched by its full form or its three-letter abbreviation, any case.
    template <size_t N> std::optional<int> name(const std::array<const char *, N> &names) {
        for (size_t n = 0; n < N; ++n) {
            const QLatin1String full(names[n]);
            for (const qsizetype length : {full.size(), qsizetype(3)}) {
                const QStringView word = s.mid(i, length);
                if (word.size() == length && word.compare(full.left(length), Qt::CaseInsensitive) == 0) {
                    const qsizetype end = i + length;
                    if (end < s.size() && s[end].isLetter()) continue;
                    i = end;
                    return int(n);
                }
            }
        }
        return std::nullopt;
    }
    // "+hhmm" or "+hh:mm"; seconds east of UTC.
    std::optional<int> numericZone() {
        const qsizetype start = i;
        if (i >= s.size() || (s[i] != QLatin1Char('+') && s[i] != QLatin1Char('-'))) return std::nullopt;
        const int sign = s[i] == QLatin1Char('-') ? -1 : 1;
        ++i;
        int digits = 0;
        std::optional<int> hours = number(2, 4, &digits);
        std::optional<int> minutes;
        if (hours && digits == 4) {
            minutes = *hours % 100;
            *hours /= 100;
        } else if (hours && digits == 2 && literal(QLatin1Char(':'))) {
            minutes = number(2, 2);
        }
        if (!hours || !minutes || *hours > 23 || *minutes > 59) {
            i = start;
            return std::nullopt;
        }
        return sign * (*hours * 3600 + *minutes * 60);
    }
    // The zone names an en_US formatter reads, or GMT/UTC with an optional offset.
    std::optional<int> namedZone() {
        static const std::array<std::pair<const char *, int>, 16> names = {{
            {"UTC", 0},
            {"UT", 0},
            {"GMT", 0},
            {"Z", 0},
            {"EST", -5},
            {"EDT", -4},
            {"CST", -6},
            {"CDT", -5},
            {"MST", -7},
            {"MDT", -6},
            {"PST", -8},
            {"PDT", -7},
            {"AKST", -9},
            {"AKDT", -8},
            {"HST", -10},
            {"HDT", -9},
        }};
        for (const auto &[zone, hours] : names) {
            const QLatin1String z(zone);
            const QStringView word = s.mid(i, z.size());
            if (word.size() != z.size() || word.compare(z, Qt::CaseInsensitive) != 0) continue;
            const qsizetype end = i + z.size();
            if (end < s.size() && s[end].isLetter()) continue;
            const qsizetype start = i;
            i = end;
            if (hours == 0 && z != QLatin1String("Z") && i < s.size()) {
                // GMT+1, GMT+01:00, UTC-0500
                const int sign = s[i] == QLatin1Char('-') ? -1 : s[i] == QLatin1Char('+') ? 1 : 0;
                if (sign == 0) return 0;
                ++i;
                int digits = 0;
                std::optional<int> h = number(1, 4, &digits);
                if (!h) {
                    i = start;
                    return std::nullopt;
                }
                int minutes = 0;
                if (digits > 2) {
                    minutes = *h % 100;
                    *h /= 100;
                } else if (literal(QLatin1Char(':'))) {
                    const std::optional<int> m = number(2, 2);
                    if (!m) {
                        i = start;
                        return std::nullopt;
                    }
                    minutes = *m;
                }
                if (*h > 23 || minutes > 59) {
                    i = start;
                    return std::nullopt;
                }
                return sign * (*h * 3600 + minutes * 60);
            }
            return hours * 3600;
        }
        return std::nullopt;
    }
};

// An RFC 5322 date and time, the obsolete forms included: an optional weekday with its comma,
// day, month, a year of two to four digits, hours and minutes with optional seconds, and a zone
// that is numeric or a name. Comments must be gone already.
std::optional<QDateTime> parseDate(QStringView text) {
    Scanner sc{text};
    const qsizetype start = sc.i;
    if (sc.name(weekdays)) {
        sc.blanks();
        if (!sc.literal(QLatin1Char(','))) return std::nullopt;
        sc.blanks();
    } else {
        sc.i = start;
    }
    const std::optional<int> day = sc.number(1, 2);
    if (!day) return std::nullopt;
    sc.blanks();
    const std::optional<int> month = sc.name(months);
    if (!month) return std::nullopt;
    sc.blanks();
    int yearDigits = 0;
    std::optional<int> year = sc.number(2, 4, &yearDigits);
    if (!year) return std::nullopt;
    // Obsolete two- and three-digit years (RFC 5322 section 4.3).
    if (yearDigits == 2) *year += *year < 50 ? 2000 : 1900;
    if (yearDigits == 3) *year += 1900;
    sc.blanks();
    const std::optional<int> hour = sc.number(1, 2);
    if (!hour || !sc.literal(QLatin1Char(':'))) return std::nullopt;
    const std::optional<int> minute = sc.number(1, 2);
    if (!minute) return std::nullopt;
    int second = 0;
    if (sc.literal(QLatin1Char(':'))) {
        const std::optional<int> s = sc.number(1, 2);
        if (!s) return std::nullopt;
        second = *s;
    }
    sc.blanks();
    std::optional<int> offset = sc.numericZone();
    if (!offset) offset = sc.namedZone();
    sc.blanks();
    if (!offset || !sc.atEnd()) return std::nullopt;
    const QDate d(*year, *month + 1, *day);
    const QTime t(*hour, *minute, second);
    if (!d.isValid() || !t.isValid()) return std::nullopt;
    return QDateTime(d, t, Qt::OffsetFromUTC, *offset).toUTC();
}

// The text with every comment, nested ones and escaped parentheses included, made a blank. An
// unclosed comment runs to the end.
QString withoutComments(QStringView text) {
    QString out;
    out.reserve(text.size());
    int depth = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (depth > 0 && c == QLatin1Char('\\')) {
            ++i;
            continue;
        }
        if (c == QLatin1Char('(')) {
            if (depth++ == 0) out += QLatin1Char(' ');
            continue;
        }
        if (c == QLatin1Char(')') && depth > 0) {
            --depth;
            continue;
        }
        if (depth == 0) out += c;
    }
    return out;
}

QString charsetText(QByteArrayView bytes, const QString &charset) {
    const QString name = charset.trimmed();
    const bool utf8 = name.compare(QLatin1String("utf-8"), Qt::CaseInsensitive) == 0 ||
                      name.compare(QLatin1String("utf8"), Qt::CaseInsensitive) == 0;
    if (!utf8 && !name.isEmpty() && name.size() <= 64) {
        bool printable = true;
        for (QChar c : name)
            if (c.unicode() <= 32 || c.unicode() >= 127) printable = false;
        if (printable) {
            QStringDecoder decoder(name.toLatin1().constData(), QStringConverter::Flag::Stateless);
            // Qt's own UTF-16 and UTF-32 decoders repair a cut last unit silently.
            const QString canonical = decoder.isValid() ? QString::fromLatin1(decoder.name()) : QString();
            const int unit = canonical.startsWith(QLatin1String("UTF-16"))   ? 2
                             : canonical.startsWith(QLatin1String("UTF-32")) ? 4
                                                                             : 1;
            if (decoder.isValid() && bytes.size() % unit == 0) {
                QString text = decoder.decode(bytes);
                if (!decoder.hasError()) return text;
            }
        }
    }
    return QString::fromUtf8(bytes);
}

} // namespace

MailMessage message(const QByteArray &raw, const QUuid &accountID, quint32 uid) {
    const RawPart top = cut(QByteArrayView(raw).first(std::min(raw.size(), maxMessageBytes)));

    MailMessage m;
    m.accountID = accountID;
    m.uid = uid;
    const QByteArray *from = top.field("from");
    std::tie(m.fromName, m.fromAddress) = rawMailbox(from ? QByteArrayView(*from) : QByteArrayView());
    m.replyTo = m.fromAddress;
    // "Reply-To: <>" names nobody: the answer goes to the sender.
    if (const QByteArray *replyTo = top.field("reply-to"))
        if (QString address = rawMailbox(*replyTo).second; !address.isEmpty()) m.replyTo = std::move(address);

    Texts found;
    found.plainIsEnough = true;
    int partsLeft = maxParts;
    collect(top, 0, partsLeft, found);
    m.body = cleanBody(found.plain ? *found.plain : found.html ? htmlToText(*found.html) : QString());

    m.isBulk = isBulk(top, m.fromAddress);
    m.messageID = top.text("message-id");
    m.references = top.text("references");
    const QByteArray *subject = top.field("subject");
    m.subject = subject ? decodeRawWords(*subject) : QStringLiteral("(no subject)");
    const QByteArray *dateField = top.field("date");
    m.date =
        (dateField ? date(headerText(*dateField)) : std::nullopt).value_or(QDateTime::currentDateTimeUtc());
    return m;
}

Part split(const QByteArray &bytes) {
    const RawPart raw = cut(bytes);
    Part part;
    for (const Field &f : raw.fields)
        part.headers.insert(QString::fromLatin1(f.name), headerText(f.value));
    part.body = raw.body.toByteArray();
    return part;
}

std::pair<std::optional<QString>, std::optional<QString>> texts(const Part &part) {
    // A Part's headers are text already; they go back to bytes only to walk the same reader.
    RawPart raw;
    for (auto it = part.headers.constBegin(); it != part.headers.constEnd(); ++it)
        raw.fields.append({it.key().toLatin1(), it.value().toUtf8()});
    raw.body = part.body;
    Texts found;
    int partsLeft = maxParts;
    collect(raw, 0, partsLeft, found);
    return {std::move(found.plain), std::move(found.html)};
}

std::optional<QDateTime> date(const std::optional<QString> &text) {
    if (!text) return std::nullopt;
    return parseDate(trimBlanks(withoutComments(*text)));
}

QString decodeWords(const QString &text) {
    return decodeWordsWith(
        text, [](QStringView v) { return v.toString(); },
        [](QStringView v) {
            // Text that came as single bytes goes back to those bytes; anything wider was UTF-8.
            for (QChar c : v)
                if (c.unicode() > 0xFF) return v.toUtf8();
            return v.toLatin1();
        });
}

std::pair<QString, QString> address(const QString &text) {
    return mailboxWith(
        text, [](QStringView v) { return v.toString(); },
        [](QStringView v) { return decodeWords(v.toString()); });
}

std::optional<QString> param(const QString &value, const QString &name) {
    const QList<QStringView> pieces = QStringView(value).split(QLatin1Char(';'), Qt::SkipEmptyParts);
    if (pieces.size() < 2) return std::nullopt;
    for (qsizetype i = 1; i < pieces.size(); ++i) {
        const QStringView piece = pieces[i];
        const qsizetype eq = piece.indexOf(QLatin1Char('='));
        if (eq <= 0 || eq == piece.size() - 1) continue;
        if (trimBlanks(piece.first(eq)).toLower() != name) continue;
        const QString trimmed = trimBlanks(piece.sliced(eq + 1));
        QStringView v = trimmed;
        while (!v.isEmpty() && v.front() == QLatin1Char('"'))
            v = v.sliced(1);
        while (!v.isEmpty() && v.back() == QLatin1Char('"'))
            v.chop(1);
        return v.toString();
    }
    return std::nullopt;
}

QList<QByteArray> splitMultipart(const QByteArray &body, const QString &boundary) {
    QList<QByteArray> parts;
    for (const QByteArrayView v : multipartViews(body, boundary.toUtf8()))
        parts.append(v.toByteArray());
    return parts;
}

QByteArray decodeTransfer(const QByteArray &bytes, const QString &encoding) {
    const QString name = encoding.trimmed().toLower();
    if (name == QLatin1String("base64")) return bodyBase64(bytes).value_or(bytes);
    if (name == QLatin1String("quoted-printable")) return quotedPrintableView(bytes, false);
    return bytes;
}

QString decodeCharset(const QByteArray &bytes, const QString &charset) {
    return charsetText(bytes, charset);
}

QByteArray quotedPrintable(const QByteArray &bytes, bool underscoreIsSpace) {
    return quotedPrintableView(bytes, underscoreIsSpace);
}

} // namespace EmailKit::MIME
