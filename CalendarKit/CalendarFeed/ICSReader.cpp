#include "CalendarKit/CalendarFeed/ICSReader.h"

#include <QRegularExpression>
#include <QTimeZone>
#include <QVarLengthArray>

namespace CalendarKit::ICSReader {

namespace {

// A content line cut into views of the text it came from; nothing is copied.
struct Parts {
    QStringView name;
    QVarLengthArray<std::pair<QStringView, QStringView>, 4> parameters;
    QStringView value;
};

QStringView trimQuotes(QStringView s) {
    while (!s.isEmpty() && s.front() == u'"')
        s = s.sliced(1);
    while (!s.isEmpty() && s.back() == u'"')
        s.chop(1);
    return s;
}

bool parse(QStringView line, Parts &out) {
    if (line.isEmpty()) return false;
    bool quoted = false;
    qsizetype colon = -1;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const char16_t c = line[i].unicode();
        if (c == u'"')
            quoted = !quoted;
        else if (c == u':' && !quoted) {
            colon = i;
            break;
        }
    }
    if (colon < 0) return false;
    const QStringView head = line.first(colon);
    out.value = line.sliced(colon + 1);
    out.parameters.clear();
    bool named = false;
    // Quotes don't protect semicolons here: a quoted ";" cuts the head like any other.
    for (qsizetype from = 0; from <= head.size();) {
        qsizetype to = head.indexOf(u';', from);
        if (to < 0) to = head.size();
        QStringView piece = head.sliced(from, to - from);
        from = to + 1;
        if (piece.isEmpty()) continue;
        if (!named) {
            out.name = piece;
            named = true;
            continue;
        }
        while (!piece.isEmpty() && piece.front() == u'=')
            piece = piece.sliced(1);
        const qsizetype eq = piece.indexOf(u'=');
        if (eq <= 0) continue;
        const QStringView key = piece.first(eq);
        const QStringView value = trimQuotes(piece.sliced(eq + 1));
        if (!value.isEmpty()) out.parameters.append({key, value});
    }
    return named;
}

QString upper(QStringView s) {
    return s.toString().toUpper();
}

// Whether the text upper-cased is the upper-case ASCII key. ASCII text is compared in place;
// other text goes through the full upper-casing, which maps a few letters ("\u017F", "\u0131")
// onto ASCII ones.
bool upperEquals(QStringView s, QLatin1StringView key) {
    bool ascii = true;
    for (const QChar c : s)
        ascii = ascii && c.unicode() < 0x80;
    if (!ascii) return upper(s) == key;
    if (s.size() != key.size()) return false;
    for (qsizetype i = 0; i < s.size(); ++i) {
        char16_t c = s[i].unicode();
        if (c >= u'a' && c <= u'z') c -= 0x20;
        if (c != key[i].unicode()) return false;
    }
    return true;
}

// The later of repeated keys wins, so the search runs from the end.
std::optional<QStringView> parameter(const Parts &p, QLatin1StringView key) {
    for (qsizetype i = p.parameters.size() - 1; i >= 0; --i) {
        const QStringView k = p.parameters[i].first;
        // Upper-casing never shortens a text, so longer keys can't match.
        if (k.size() <= key.size() && upperEquals(k, key)) return p.parameters[i].second;
    }
    return std::nullopt;
}

enum class Property { uid, summary, description, url, dtstart, dtend, other };

Property property(QStringView name) {
    if (name.size() > 11) return Property::other; // "DESCRIPTION" is the longest we read
    bool ascii = true;
    for (const QChar c : name)
        ascii = ascii && c.unicode() < 0x80;
    const auto is = [name, ascii](const char *key) {
        // ASCII upper-cases to the same length, so only the keys of that length are tried.
        const QLatin1StringView k(key);
        return (!ascii || k.size() == name.size()) && upperEquals(name, k);
    };
    if (is("UID")) return Property::uid;
    if (is("SUMMARY")) return Property::summary;
    if (is("DESCRIPTION")) return Property::description;
    if (is("URL")) return Property::url;
    if (is("DTSTART")) return Property::dtstart;
    if (is("DTEND")) return Property::dtend;
    return Property::other;
}

// A zone the system knows by that name, else nullopt. The name comes from a downloaded file: only
// plain IANA-style names are looked up, and each only once per thread.
std::optional<QTimeZone> knownZone(QStringView name) {
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_+-]+(/[A-Za-z0-9_+-]+)*$"));
    thread_local QHash<QString, std::optional<QTimeZone>> cache;
    const QString key = name.toString();
    if (const auto hit = cache.constFind(key); hit != cache.cend()) return *hit;
    std::optional<QTimeZone> zone;
    if (key.size() <= 64 && plain.match(key).hasMatch()) {
        const QByteArray id = key.toLatin1();
        if (QTimeZone::isTimeZoneIdAvailable(id)) {
            QTimeZone z(id);
            if (z.isValid()) zone = z;
        }
    }
    if (cache.size() >= 256) cache.clear(); // a file with endless made-up names can't grow it
    cache.insert(key, zone);
    return zone;
}

enum class Zone { local, utc, named };

// The instant of a wall-clock time in a zone, with the calendar's leniency: a time a
// spring-forward skips is read with the offset before the change (02:30 becomes 03:30).
std::optional<QDateTime> compose(QDate date, QTime time, Zone kind, const QTimeZone &zone) {
    if (!date.isValid() || !time.isValid()) return std::nullopt;
    QDateTime t;
    switch (kind) {
    case Zone::utc:
        t = QDateTime(date, time, Qt::UTC);
        break;
    case Zone::named:
        t = QDateTime(date, time, zone);
        break;
    case Zone::local:
        t = QDateTime(date, time, Qt::LocalTime);
        break;
    }
    if (t.isValid()) return t.toUTC();
    QDateTime dayBefore = kind == Zone::named ? QDateTime(date.addDays(-1), time, zone)
                                              : QDateTime(date.addDays(-1), time, Qt::LocalTime);
    if (!dayBefore.isValid()) return std::nullopt;
    const QDateTime asUtc(date, time, Qt::UTC);
    const QDateTime shifted = asUtc.addSecs(-dayBefore.offsetFromUtc());
    if (!shifted.isValid()) return std::nullopt;
    return shifted;
}

// Wall-clock times already turned into instants during one read, by zone name ("" for none):
// an export repeats the same few days and times thousands of times, and each conversion in a
// zone is costly. Never kept past one read, so a change of the local zone is seen.
class Instants {
public:
    template <class Convert>
    std::optional<QDateTime> get(QDate date, QTime time, QStringView zone, Convert convert) {
        if (!date.isValid() || !time.isValid()) return convert();
        if (!last || lastZone != zone) {
            if (byZone.size() >= 64) byZone.clear();
            lastZone = zone.toString();
            last = &byZone[lastZone];
        }
        const std::pair<qint64, int> key{date.toJulianDay(), time.msecsSinceStartOfDay()};
        if (const auto hit = last->constFind(key); hit != last->cend()) return *hit;
        if (last->size() >= 4096) last->clear(); // endless distinct times can't grow it
        return *last->insert(key, convert());
    }

private:
    QHash<QString, QHash<std::pair<qint64, int>, std::optional<QDateTime>>> byZone;
    QString lastZone;
    QHash<std::pair<qint64, int>, std::optional<QDateTime>> *last = nullptr;
};

std::pair<std::optional<QDateTime>, bool> readDate(QStringView value, std::optional<QStringView> valueType,
                                                   std::optional<QStringView> tzid,
                                                   Instants *seen = nullptr) {
    // Only the first 14 digits are ever used; the rest is not looked at.
    int digits[14];
    int count = 0;
    for (const QChar c : value) {
        if (c >= u'0' && c <= u'9') {
            digits[count++] = c.unicode() - u'0';
            if (count == 14) break;
        }
    }
    if (count < 8) return {std::nullopt, false};
    const auto number = [&](int from, int len) {
        int n = 0;
        for (int i = from; i < from + len; ++i)
            n = n * 10 + digits[i];
        return n;
    };
    const int year = number(0, 4), month = number(4, 2), day = number(6, 2);
    // Months and days out of range roll over, as a lenient calendar does (month 13 is January).
    QDate date;
    if (year > 0) date = QDate(year, 1, 1).addMonths(month - 1).addDays(day - 1);

    const bool allDay = (valueType && *valueType == u"DATE") || !value.contains(u'T');
    if (allDay) {
        const auto local = [&] { return compose(date, QTime(12, 0), Zone::local, {}); };
        return {seen ? seen->get(date, QTime(12, 0), QStringView(), local) : local(), true};
    }

    qint64 seconds = 0;
    if (count >= 12) seconds = qint64(number(8, 2)) * 3600 + number(10, 2) * 60;
    if (count >= 14) seconds += number(12, 2);
    if (date.isValid()) date = date.addDays(seconds / 86400);
    const QTime time = QTime(0, 0).addSecs(int(seconds % 86400));

    if (value.endsWith(u'Z')) return {compose(date, time, Zone::utc, {}), false};
    const auto inZone = [&] {
        if (tzid)
            if (const auto zone = knownZone(*tzid)) return compose(date, time, Zone::named, *zone);
        return compose(date, time, Zone::local, {});
    };
    // A zone name that is not known reads as local time, so the name alone keys the result.
    return {seen ? seen->get(date, time, tzid.value_or(QStringView()), inZone) : inZone(), false};
}

void take(QStringView line, std::optional<CalendarEvent> &current, QList<CalendarEvent> &out, Parts &parts,
          Instants &seen) {
    if (line == u"BEGIN:VEVENT") {
        current.emplace(); // an event still open is dropped
        return;
    }
    if (line == u"END:VEVENT") {
        if (current) out.append(std::move(*current));
        current.reset();
        return;
    }
    if (!current || !parse(line, parts)) return;
    CalendarEvent &e = *current;
    switch (property(parts.name)) {
    case Property::uid:
        e.uid = parts.value.toString();
        break;
    case Property::summary:
        e.title = unescape(parts.value);
        break;
    case Property::description:
        e.notes = unescape(parts.value);
        break;
    case Property::url:
        e.link = parts.value.toString();
        break;
    case Property::dtstart: {
        const auto [instant, allDay] = readDate(parts.value, parameter(parts, QLatin1StringView("VALUE")),
                                                parameter(parts, QLatin1StringView("TZID")), &seen);
        e.start = instant;
        e.allDay = allDay;
        break;
    }
    case Property::dtend:
        e.end = readDate(parts.value, parameter(parts, QLatin1StringView("VALUE")),
                         parameter(parts, QLatin1StringView("TZID")), &seen)
                    .first;
        break;
    case Property::other:
        break;
    }
}

} // namespace

QList<CalendarEvent> events(QStringView text) {
    if (text.startsWith(QChar(0xFEFF))) text = text.sliced(1);
    QList<CalendarEvent> out;
    std::optional<CalendarEvent> current;
    Parts parts;
    Instants seen;
    // A logical line is a view of the text until a continuation comes; then it is gathered here,
    // in place, so long folded descriptions cost one pass.
    QString folded;
    QStringView single;
    bool pending = false, isFolded = false;
    const auto finish = [&] {
        if (!pending) return;
        take(isFolded ? QStringView(folded) : single, current, out, parts, seen);
        pending = isFolded = false;
    };
    const qsizetype n = text.size();
    for (qsizetype i = 0;;) {
        // A line ends at its first CR or LF; both are found at indexOf's speed.
        qsizetype j = text.indexOf(u'\n', i);
        if (j < 0) j = n;
        if (const qsizetype cr = text.sliced(i, j - i).indexOf(u'\r'); cr >= 0) j = i + cr;
        const QStringView physical = text.sliced(i, j - i);
        if (pending && !physical.isEmpty() && (physical.front() == u' ' || physical.front() == u'\t')) {
            if (!isFolded) {
                folded.clear();
                folded.append(single);
                isFolded = true;
            }
            folded.append(physical.sliced(1));
        } else {
            finish();
            single = physical;
            pending = true;
        }
        if (j >= n) break;
        i = j + ((text[j] == u'\r' && j + 1 < n && text[j + 1] == u'\n') ? 2 : 1);
    }
    finish();
    return out;
}

std::optional<ContentLine> split(QStringView line) {
    Parts p;
    if (!parse(line, p)) return std::nullopt;
    ContentLine out;
    out.name = upper(p.name);
    for (const auto &[key, value] : p.parameters)
        out.parameters.insert(upper(key), value.toString());
    out.value = p.value.toString();
    return out;
}

QString unescape(QStringView value) {
    // Never longer than the value: written in place, then cut to length.
    QString out(value.size(), Qt::Uninitialized);
    QChar *to = out.data();
    bool escaped = false;
    for (const QChar c : value) {
        if (escaped) {
            *to++ = c == u'n' || c == u'N' ? QChar(u'\n') : c;
            escaped = false;
        } else if (c == u'\\') {
            escaped = true;
        } else {
            *to++ = c;
        }
    }
    // Trimmed in place, as QString::trimmed() would.
    qsizetype end = to - out.constData();
    qsizetype start = 0;
    while (start < end && out.at(start).isSpace())
        ++start;
    while (end > start && out.at(end - 1).isSpace())
        --end;
    out.truncate(end);
    if (start > 0) out.remove(0, start);
    return out;
}

std::pair<std::optional<QDateTime>, bool> date(QStringView value, const QHash<QString, QString> &parameters) {
    const auto get = [&](const QString &key) -> std::optional<QStringView> {
        const auto it = parameters.constFind(key);
        if (it == parameters.cend()) return std::nullopt;
        return QStringView(*it);
    };
    return readDate(value, get(QStringLiteral("VALUE")), get(QStringLiteral("TZID")));
}

} // namespace CalendarKit::ICSReader
