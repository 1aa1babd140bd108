#include "EmailKit/Transport/MIME.h"

#include "Platform/Text.h"

#include <QByteArrayView>
#include <QRegularExpression>
#include <QStringDecoder>
#include <array>

namespace EmailKit::MIME {

namespace {

using Platform::Text::trimBlanks;

bool isBase64Char(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

// Standard Base64 with its padding, nothing else; nullopt for anything else.
std::optional<QByteArray> strictBase64(QByteArrayView text) {
    if (text.size() % 4 != 0) return std::nullopt;
    qsizetype data = text.size();
    while (data > 0 && text[data - 1] == '=' && text.size() - data < 2)
        --data;
    for (qsizetype i = 0; i < data; ++i)
        if (!isBase64Char(text[i])) return std::nullopt;
    return QByteArray::fromBase64(text.toByteArray());
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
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

struct Texts {
    std::optional<QString> plain;
    std::optional<QString> html;
};

void collect(const Part &part, int depth, int &partsLeft, Texts &found) {
    const QString contentType =
        part.headers.value(QStringLiteral("content-type"), QStringLiteral("text/plain"));
    const QString media = mediaType(contentType);
    if (media.startsWith(QLatin1String("multipart/"))) {
        if (const std::optional<QString> boundary = param(contentType, QStringLiteral("boundary"))) {
            // Deeper nesting and parts beyond the budget are skipped rather than followed.
            if (depth >= maxDepth) return;
            for (const QByteArray &raw : splitMultipart(part.body, *boundary)) {
                if (found.plain && found.html) return;
                if (--partsLeft < 0) return;
                collect(split(raw), depth + 1, partsLeft, found);
            }
            return;
        }
    }
    if (part.headers.value(QStringLiteral("content-disposition"))
            .toLower()
            .startsWith(QLatin1String("attachment")))
        return;
    const bool plain = media == QLatin1String("text/plain");
    if (!plain && media != QLatin1String("text/html")) return;
    if (plain ? found.plain.has_value() : found.html.has_value()) return;
    const QByteArray bytes =
        decodeTransfer(part.body, part.headers.value(QStringLiteral("content-transfer-encoding")));
    QString text = capped(decodeCharset(
        bytes, param(contentType, QStringLiteral("charset")).value_or(QStringLiteral("utf-8"))));
    (plain ? found.plain : found.html) = std::move(text);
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

// One of the four accepted layouts: optional weekday, day month year, hours, minutes, optional
// seconds, zone (numeric or by name).
std::optional<QDateTime> parseDate(QStringView text, bool weekday, bool seconds, bool namedZone) {
    Scanner sc{text};
    if (weekday) {
        if (!sc.name(weekdays)) return std::nullopt;
        if (!sc.literal(QLatin1Char(','))) return std::nullopt;
        sc.blanks();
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
    if (seconds) {
        if (!sc.literal(QLatin1Char(':'))) return std::nullopt;
        const std::optional<int> s = sc.number(1, 2);
        if (!s) return std::nullopt;
        second = *s;
    }
    sc.blanks();
    const std::optional<int> offset = namedZone ? sc.namedZone() : sc.numericZone();
    if (!offset || !sc.atEnd()) return std::nullopt;
    const QDate d(*year, *month + 1, *day);
    const QTime t(*hour, *minute, second);
    if (!d.isValid() || !t.isValid()) return std::nullopt;
    return QDateTime(d, t, Qt::OffsetFromUTC, *offset).toUTC();
}

} // namespace

MailMessage message(const QByteArray &raw, const QUuid &accountID, quint32 uid) {
    const Part top = split(raw.size() > maxMessageBytes ? raw.left(maxMessageBytes) : raw);
    const auto header = [&top](const char *name) -> std::optional<QString> {
        const auto it = top.headers.constFind(QLatin1String(name));
        if (it == top.headers.constEnd()) return std::nullopt;
        return *it;
    };

    MailMessage m;
    m.accountID = accountID;
    m.uid = uid;
    const auto [fromName, fromAddress] = address(decodeWords(header("from").value_or(QString())));
    m.fromName = fromName;
    m.fromAddress = fromAddress;
    if (const std::optional<QString> replyTo = header("reply-to"))
        m.replyTo = address(decodeWords(*replyTo)).second;
    else
        m.replyTo = m.fromAddress;

    const auto [plain, html] = texts(top);
    m.body = cleanBody(plain ? *plain : html ? htmlToText(*html) : QString());

    m.isBulk = [&] {
        if (header("list-unsubscribe")) return true;
        if (const std::optional<QString> precedence = header("precedence"))
            if (precedence->toLower().contains(QLatin1String("bulk"))) return true;
        const QString sender = m.fromAddress.toLower();
        for (const char *marker :
             {"noreply", "no-reply", "donotreply", "newsletter", "notifications", "marketing", "promo"})
            if (sender.contains(QLatin1String(marker))) return true;
        return false;
    }();

    m.messageID = header("message-id").value_or(QString());
    m.references = header("references").value_or(QString());
    const std::optional<QString> subject = header("subject");
    m.subject = subject ? decodeWords(*subject) : QStringLiteral("(no subject)");
    m.date = date(header("date")).value_or(QDateTime::currentDateTimeUtc());
    return m;
}

Part split(const QByteArray &bytes) {
    Part part;
    qsizetype cut = bytes.indexOf("\r\n\r\n");
    qsizetype gap = 4;
    if (cut < 0) {
        cut = bytes.indexOf("\n\n");
        gap = 2;
    }
    const QString head =
        QString::fromUtf8(cut < 0 ? QByteArrayView(bytes) : QByteArrayView(bytes).first(cut));
    if (cut >= 0) part.body = bytes.mid(cut + gap);

    std::optional<QString> current;
    for (QStringView line : QStringView(head).split(QLatin1Char('\n'))) {
        if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
        if (!line.isEmpty() && (line[0] == QLatin1Char(' ') || line[0] == QLatin1Char('\t')) && current) {
            QString &value = part.headers[*current];
            value += QLatin1Char(' ');
            value += trimBlanks(line);
            continue;
        }
        const qsizetype colon = line.indexOf(QLatin1Char(':'));
        if (colon < 0) continue;
        const QString name = trimBlanks(line.first(colon).toString().toLower());
        if (!part.headers.contains(name)) part.headers.insert(name, trimBlanks(line.sliced(colon + 1)));
        current = name;
    }
    return part;
}

std::pair<std::optional<QString>, std::optional<QString>> texts(const Part &part) {
    Texts found;
    int partsLeft = maxParts;
    collect(part, 0, partsLeft, found);
    return {std::move(found.plain), std::move(found.html)};
}

std::optional<QDateTime> date(const std::optional<QString> &text) {
    if (!text) return std::nullopt;
    QStringView t(*text);
    if (const qsizetype paren = t.indexOf(QLatin1Char('(')); paren >= 0) t = t.first(paren);
    const QString trimmed = trimBlanks(t);
    struct Layout {
        bool weekday, seconds, namedZone;
    };
    for (const Layout l : {Layout{true, true, false}, Layout{false, true, false}, Layout{true, false, false},
                           Layout{true, true, true}})
        if (std::optional<QDateTime> d = parseDate(trimmed, l.weekday, l.seconds, l.namedZone)) return d;
    return std::nullopt;
}

QString decodeWords(const QString &text) {
    if (!text.contains(QLatin1String("=?"))) return text;
    static const QRegularExpression gap(QStringLiteral("\\?=\\s+=\\?"),
                                        QRegularExpression::UseUnicodePropertiesOption);
    static const QRegularExpression word(QStringLiteral("=\\?([^?]+)\\?([BbQq])\\?([^?]*)\\?="));
    if (!gap.isValid() || !word.isValid()) return text;
    QString joined = text;
    joined.replace(gap, QStringLiteral("?==?"));

    QString out;
    out.reserve(joined.size());
    qsizetype last = 0;
    for (QRegularExpressionMatchIterator it = word.globalMatch(joined); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out += QStringView(joined).sliced(last, m.capturedStart() - last);
        QString charset = m.captured(1);
        if (const qsizetype star = charset.indexOf(QLatin1Char('*')); star >= 0) charset.truncate(star);
        const QString payload = m.captured(3);
        const QByteArray bytes = m.captured(2).toUpper() == QLatin1String("B")
                                     ? strictBase64(payload.toUtf8()).value_or(QByteArray())
                                     : quotedPrintable(payload.toUtf8(), true);
        out += decodeCharset(bytes, charset);
        last = m.capturedEnd();
    }
    out += QStringView(joined).sliced(last);
    return out;
}

std::pair<QString, QString> address(const QString &text) {
    const qsizetype open = text.lastIndexOf(QLatin1Char('<'));
    const qsizetype close = text.lastIndexOf(QLatin1Char('>'));
    if (open >= 0 && close >= 0 && open < close) {
        const QString addr = trimBlanks(QStringView(text).sliced(open + 1, close - open - 1));
        QStringView name = QStringView(text).first(open);
        const auto trimmable = [](QChar c) {
            return c == QLatin1Char(' ') || c == QLatin1Char('"') || c == QLatin1Char('\'');
        };
        while (!name.isEmpty() && trimmable(name.front()))
            name = name.sliced(1);
        while (!name.isEmpty() && trimmable(name.back()))
            name.chop(1);
        return {name.isEmpty() ? addr : name.toString(), addr};
    }
    const QString whole = trimBlanks(text);
    return {whole, whole};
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
    // Cut as bytes: an 8-bit part in a legacy charset must reach its decoder unchanged.
    const QByteArray delimiter = "--" + boundary.toUtf8();
    QList<QByteArray> parts;
    qsizetype found = 0;
    qsizetype from = body.indexOf(delimiter);
    if (from < 0) return parts;
    while (from >= 0) {
        ++found;
        const qsizetype start = from + delimiter.size();
        const qsizetype next = body.indexOf(delimiter, start);
        parts.append(body.mid(start, (next < 0 ? body.size() : next) - start));
        from = next;
    }
    if (found >= 1 && parts.last().startsWith("--")) parts.removeLast();
    for (QByteArray &p : parts) {
        if (p.startsWith("\r\n"))
            p.remove(0, 2);
        else if (p.startsWith('\n'))
            p.remove(0, 1);
    }
    return parts;
}

QByteArray decodeTransfer(const QByteArray &bytes, const QString &encoding) {
    const QString name = encoding.trimmed().toLower();
    if (name == QLatin1String("base64")) {
        // Line breaks and stray characters are skipped; what is left must be whole Base64.
        QByteArray clean;
        clean.reserve(bytes.size());
        for (char c : bytes)
            if (isBase64Char(c) || c == '=') clean.append(c);
        if (std::optional<QByteArray> decoded = strictBase64(clean)) return *decoded;
        return bytes;
    }
    if (name == QLatin1String("quoted-printable")) return quotedPrintable(bytes, false);
    return bytes;
}

QString decodeCharset(const QByteArray &bytes, const QString &charset) {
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

QByteArray quotedPrintable(const QByteArray &bytes, bool underscoreIsSpace) {
    QByteArray out;
    out.reserve(bytes.size());
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char c = bytes[i];
        if (c == '=' && i + 1 < n) {
            if (bytes[i + 1] == '\n') {
                ++i;
                continue;
            }
            if (bytes[i + 1] == '\r') {
                ++i;
                if (i + 1 < n && bytes[i + 1] == '\n') ++i;
                continue;
            }
            if (i + 2 < n) {
                const int hi = hexValue(bytes[i + 1]);
                const int lo = hexValue(bytes[i + 2]);
                if (hi >= 0 && lo >= 0) {
                    out.append(char(hi * 16 + lo));
                    i += 2;
                    continue;
                }
            }
        }
        out.append(underscoreIsSpace && c == '_' ? ' ' : c);
    }
    return out;
}

} // namespace EmailKit::MIME
