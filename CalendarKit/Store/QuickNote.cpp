/*
 * Turns a typed note into homework items. The note is cut into pieces at separators, and each
 * piece is read word by word in three passes: due day, class, then title. The passes share one
 * list of used words, so their order matters: a word taken as a date can't name a class, and
 * neither kind ends up in the title. Matching runs on lower-cased, trimmed keys, while the title
 * is built from the words as typed. When no date is found, the caller's function supplies the due
 * day.
 */
#include "CalendarKit/Store/QuickNote.h"

#include "Platform/Text.h"

#include <QHash>
#include <QSet>
#include <QTextBoundaryFinder>
#include <limits>

namespace CalendarKit::QuickNote {

namespace {

// Lookup tables shared by every call. Keys and class words must be lower case, because they are
// compared with lower-cased text.
struct Tables {
    // Short form as typed → the class words it stands for.
    QHash<QString, QStringList> nicknames;
    // Typed weekday name → 1 = Sunday … 7 = Saturday.
    QHash<QString, int> weekdays;
    QSet<QString> fillers;
};

// Built on the first call and kept for the life of the process, so later calls only return the
// reference.
const Tables &tables() {
    static const Tables t = [] {
        Tables t;
        // Where a short form has several class words, as "geo" does, any of them may match, and
        // the order of the student's class list decides between classes.
        const std::pair<const char *, QStringList> nick[] = {
            {"bio", {"biology"}},
            {"chem", {"chemistry"}},
            {"phys", {"physics"}},
            {"calc", {"calculus"}},
            {"stats", {"statistics"}},
            {"stat", {"statistics"}},
            {"precalc", {"precalculus", "pre-calculus"}},
            {"geo", {"geometry", "geography"}},
            {"alg", {"algebra"}},
            {"trig", {"trigonometry"}},
            {"eng", {"english"}},
            {"lit", {"literature"}},
            {"hist", {"history"}},
            {"apush", {"us history", "u.s. history", "united states history"}},
            {"gov", {"government"}},
            {"econ", {"economics"}},
            {"psych", {"psychology"}},
            {"span", {"spanish"}},
            {"spanish", {"spanish"}},
            {"french", {"french"}},
            {"latin", {"latin"}},
            {"comp sci", {"computer science"}}, // holds a blank, so no single word reaches it
            {"cs", {"computer science"}},
            {"pe", {"physical education", "pe"}},
            {"enviro", {"environmental"}},
            {"apes", {"environmental"}},
            {"anat", {"anatomy"}},
            {"mandarin", {"mandarin", "chinese"}},
        };
        for (const auto &[k, words] : nick)
            t.nicknames.insert(QString::fromLatin1(k), words);
        const std::pair<QStringList, int> days[] = {
            {{"sunday", "sun"}, 1},
            {{"monday", "mon"}, 2},
            {{"tuesday", "tues", "tue"}, 3},
            {{"wednesday", "wed", "weds"}, 4},
            {{"thursday", "thurs", "thur", "thu"}, 5},
            {{"friday", "fri"}, 6},
            {{"saturday", "sat"}, 7},
        };
        for (const auto &[names, number] : days)
            for (const QString &n : names)
                t.weekdays.insert(n, number);
        t.fillers = {"due", "by", "on", "for", "is", "the", "next", "this", "before", "at"};
        return t;
    }();
    return t;
}

// The index plus one is the month number. Stems are matched as prefixes, so "sep", "sept" and
// "september" all reach the same entry.
const QLatin1String monthStems[] = {QLatin1String("jan"), QLatin1String("feb"), QLatin1String("mar"),
                                    QLatin1String("apr"), QLatin1String("may"), QLatin1String("jun"),
                                    QLatin1String("jul"), QLatin1String("aug"), QLatin1String("sep"),
                                    QLatin1String("oct"), QLatin1String("nov"), QLatin1String("dec")};

// A decimal integer: an optional sign, then ASCII digits only. nullopt when it would overflow.
std::optional<qint64> readInteger(QStringView s) {
    bool negative = false;
    qsizetype i = 0;
    if (!s.isEmpty() && (s[0] == QLatin1Char('+') || s[0] == QLatin1Char('-'))) {
        negative = s[0] == QLatin1Char('-');
        i = 1;
    }
    // Empty text or a lone sign is not a number.
    if (i == s.size()) return std::nullopt;
    qint64 n = 0;
    for (; i < s.size(); ++i) {
        const char16_t c = s[i].unicode();
        if (c < u'0' || c > u'9') return std::nullopt;
        const int digit = c - u'0';
        // Accumulate towards the sign so the most negative value still reads.
        if (negative) {
            // Tested before multiplying, because signed overflow is undefined. Division rounds
            // towards zero, so the limit is exact: the last digit may be 8 at the negative end but
            // only 7 at the positive end.
            if (n < (std::numeric_limits<qint64>::min() + digit) / 10) return std::nullopt;
            n = n * 10 - digit;
        } else {
            if (n > (std::numeric_limits<qint64>::max() - digit) / 10) return std::nullopt;
            n = n * 10 + digit;
        }
    }
    return n;
}

// The code point at i and its length in UTF-16 units.
char32_t codePointAt(QStringView s, qsizetype i, qsizetype *len) {
    // The index must lie inside the text. An unpaired surrogate is returned as it is with length
    // 1, so a loop stepping by the length always advances.
    if (s[i].isHighSurrogate() && i + 1 < s.size() && s[i + 1].isLowSurrogate()) {
        *len = 2;
        return QChar::surrogateToUcs4(s[i], s[i + 1]);
    }
    *len = 1;
    return s[i].unicode();
}

// The backward twin of codePointAt: reads the code point that ends just before e, which must be at
// least 1.
char32_t codePointBefore(QStringView s, qsizetype e, qsizetype *len) {
    if (s[e - 1].isLowSurrogate() && e >= 2 && s[e - 2].isHighSurrogate()) {
        *len = 2;
        return QChar::surrogateToUcs4(s[e - 2], s[e - 1]);
    }
    *len = 1;
    return s[e - 1].unicode();
}

// Lower-cased and trimmed of Unicode punctuation at both ends: "Fri." → "fri", "(bio)" → "bio".
QString keyOf(const QString &word) {
    const QString lower = word.toLower();
    const QStringView s(lower);
    qsizetype b = 0, e = s.size(), len = 0;
    // Only the ends are trimmed, so "5/12," becomes "5/12" with its slash intact. A word made only
    // of punctuation becomes an empty key.
    while (b < e && QChar::isPunct(codePointAt(s, b, &len)))
        b += len;
    while (e > b && QChar::isPunct(codePointBefore(s, e, &len)))
        e -= len;
    return s.mid(b, e - b).toString();
}

// Whether the text holds at least n user-perceived characters.
bool hasCharacters(const QString &s, int n) {
    // A character takes at least one UTF-16 unit, so a shorter text can't hold n of them.
    if (s.size() < n) return false;
    QTextBoundaryFinder f(QTextBoundaryFinder::Grapheme, s);
    int count = 0;
    while (count < n && f.toNextBoundary() != -1)
        ++count;
    return count >= n;
}

// Upper-cases the whole first grapheme, so a surrogate pair or a combining accent is not split.
// The rest keeps its case, as in "DNA lab".
QString upperFirst(const QString &s) {
    if (s.isEmpty()) return s;
    QTextBoundaryFinder f(QTextBoundaryFinder::Grapheme, s);
    const qsizetype end = f.toNextBoundary();
    if (end <= 0) return s;
    return s.left(end).toUpper() + s.mid(end);
}

// Builds the zero-padded text a Day is made from: 2025, 3, 7 gives "2025-03-07".
Day dayOf(qint64 year, qint64 month, qint64 day) {
    return Day(QString::asprintf("%04lld-%02lld-%02lld", year, month, day));
}

// The month and day in today's year, or next year's when that is more than 30 days past.
Day dated(int month, int day, const Day &today) {
    const int year = today.date().date().year();
    const Day d = dayOf(year, month, day);
    // With today 2025-12-20, "1/5" is far past and moves to 2026-01-05, while "12/1" is only 19
    // days back and stays in 2025.
    if (d < today.adding(-30)) return dayOf(qint64(year) + 1, month, day);
    return d;
}

// Guards the narrowing cast before a day count is added to today.
bool fitsInt(qint64 n) {
    return n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max();
}

} // namespace

// The function passed as nextMeeting must be callable, but it is called only when the piece holds
// no date.
std::optional<NoteItem> item(const QString &piece, const QStringList &classes, const Day &today,
                             const NextMeeting &nextMeeting) {
    if (Platform::Text::trimBlanks(piece).isEmpty()) return std::nullopt;
    // Only the space character separates words here, so a tab stays inside its word.
    const QStringList raw = piece.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (raw.isEmpty()) return std::nullopt;
    const Tables &tab = tables();
    const qsizetype n = raw.size();
    // Runs parallel to raw: the same index is the same word, once for matching and once for the
    // title.
    QStringList keys;
    keys.reserve(n);
    for (const QString &w : raw)
        keys << keyOf(w);
    QList<bool> used(n, false);

    // Due day: the first word that yields one ends the search.
    std::optional<Day> due;
    // Earlier words win, so "fri or mon" is due on Friday.
    for (qsizetype i = 0; i < n && !due; ++i) {
        const QString &key = keys[i];
        if (key == QLatin1String("today") || key == QLatin1String("tonight")) {
            due = today;
            used[i] = true;
            break;
        }
        if (key == QLatin1String("tomorrow") || key == QLatin1String("tmrw") || key == QLatin1String("tmr") ||
            key == QLatin1String("tom")) {
            due = today.adding(1);
            used[i] = true;
            break;
        }
        if (const auto wd = tab.weekdays.constFind(key); wd != tab.weekdays.cend()) {
            const bool next = i > 0 && keys[i - 1] == QLatin1String("next");
            // Days ahead, 0 to 6, which needs weekday() to count from Sunday as 1 like the table.
            // On a Wednesday (4), "fri" (6) gives 2 and "next fri" gives 9. "wed" gives 0, which
            // becomes 7 with or without "next", so a weekday never means today.
            const int d = (*wd - today.weekday() + 7) % 7;
            const int offset = d == 0 ? 7 : next ? d + 7 : d;
            due = today.adding(offset);
            used[i] = true;
            // Takes "next" out of the title too; the filler trimming below would only catch it at
            // an end.
            if (next) used[i - 1] = true;
            break;
        }
        {
            QList<qint64> numbers;
            // Parts that don't read as numbers are skipped. A lone number is no date, and the
            // month comes first, so "24/12" is not one either.
            for (QStringView p : QStringView(key).split(QLatin1Char('/'), Qt::SkipEmptyParts))
                if (auto v = readInteger(p)) numbers << *v;
            if (numbers.size() >= 2 && numbers[0] >= 1 && numbers[0] <= 12 && numbers[1] >= 1 &&
                numbers[1] <= 31) {
                if (numbers.size() == 3) {
                    // A year below 100 counts from 2000, so "5/12/26" falls in 2026.
                    const qint64 y = numbers[2] >= 100 ? numbers[2] : numbers[2] + 2000;
                    due = dayOf(y, numbers[0], numbers[1]);
                } else {
                    due = dated(int(numbers[0]), int(numbers[1]), today);
                }
                used[i] = true;
                break;
            }
        }
        for (int m = 0; m < 12; ++m) {
            if (!key.startsWith(monthStems[m])) continue;
            if (i + 1 < n) {
                // Gathers just the number characters of the following word, so "may 5th" reads as
                // 5 and becomes the fifth of May.
                QString digits;
                const QStringView next(keys[i + 1]);
                qsizetype len = 0;
                for (qsizetype j = 0; j < next.size(); j += len) {
                    const char32_t c = codePointAt(next, j, &len);
                    if (QChar::isNumber(c)) digits += next.mid(j, len);
                }
                const auto day = readInteger(digits);
                // Only digits were gathered, so a sign cannot sneak in; non-ASCII digits do not read.
                if (day && *day >= 1 && *day <= 31) {
                    due = dated(m + 1, int(*day), today);
                    used[i] = used[i + 1] = true;
                }
            }
            // No two stems can begin the same word, so the other months need no test. This leaves
            // only the month loop; without a date the search goes on.
            break;
        }
        if (due) break;
        if (key == QLatin1String("in") && i + 2 < n) {
            const auto count = readInteger(keys[i + 1]);
            const QString &unit = keys[i + 2];
            std::optional<qint64> days;
            // Matched as a prefix to take both "day" and "days"; weeks work the same way, so "in 2
            // weeks" is 14 days.
            if (count && unit.startsWith(QLatin1String("day"))) {
                days = *count;
            } else if (count && unit.startsWith(QLatin1String("week"))) {
                qint64 product = 0;
                // On overflow days stays empty, and the phrase gives no date.
                if (!qMulOverflow(*count, qint64(7), &product)) days = product;
            }
            // A count beyond any calendar gives no date rather than a wrapped one.
            if (days && fitsInt(*days)) {
                due = today.adding(int(*days));
                used[i] = used[i + 1] = used[i + 2] = true;
                break;
            }
        }
    }

    // Class: the first unused word that names one, directly or by a short form.
    QStringList lowered, firstPieces;
    lowered.reserve(classes.size());
    firstPieces.reserve(classes.size());
    for (const QString &c : classes) {
        lowered << c.toLower();
        const QStringList pieces = lowered.last().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        firstPieces << (pieces.isEmpty() ? QString() : pieces.first());
    }
    QString className;
    bool found = false;
    for (qsizetype i = 0; i < n && !found; ++i) {
        if (used[i]) continue;
        const QString &w = keys[i];
        const QString wordThenBlank = w + QLatin1Char(' ');
        for (qsizetype c = 0; c < classes.size(); ++c) {
            // The added blank makes the match end at a whole word: "art" finds "Art History" but
            // not "Arts". The first class that matches ends this loop, even if the word is then
            // too short.
            if (lowered[c] == w || lowered[c].startsWith(wordThenBlank) || firstPieces[c] == w) {
                // Too short to name a class on its own; a short form may still do it.
                if (hasCharacters(w, 3)) {
                    className = classes[c];
                    found = true;
                }
                break;
            }
        }
        if (!found) {
            if (const auto nick = tab.nicknames.constFind(w); nick != tab.nicknames.cend()) {
                // Classes are the outer loop, so their order beats the order of the class words.
                // Containment lets "bio" find "AP Biology".
                for (qsizetype c = 0; c < classes.size() && !found; ++c) {
                    for (const QString &word : *nick) {
                        if (lowered[c].contains(word)) {
                            className = classes[c];
                            found = true;
                            break;
                        }
                    }
                }
            }
        }
        // Keeps the word that named the class out of the title.
        if (found) used[i] = true;
    }

    // Title: the unused words without fillers at the ends and without "due" anywhere.
    QStringList rest;
    for (qsizetype i = 0; i < n; ++i)
        if (!used[i]) rest << raw[i];
    qsizetype b = 0, e = rest.size();
    // With a class "Biology", "bio worksheet due fri" leaves "worksheet due", and this trims it to
    // "worksheet". Fillers between other words stay, as in "read for fun".
    while (e > b && tab.fillers.contains(rest[e - 1].toLower()))
        --e;
    while (b < e && tab.fillers.contains(rest[b].toLower()))
        ++b;
    QStringList words;
    for (qsizetype i = b; i < e; ++i)
        if (rest[i].toLower() != QLatin1String("due")) words << rest[i];
    QString title = words.join(QLatin1Char(' '));
    // Nothing left to name the work: "bio fri" becomes "Biology homework", and "tomorrow" with no
    // class keeps the whole piece. This is what keeps the title from being empty.
    if (title.isEmpty()) title = found ? className + QLatin1String(" homework") : piece;
    title = upperFirst(title);

    NoteItem out;
    // A fresh id on each call, so parsing the same note twice gives items that don't compare
    // equal.
    out.id = QUuid::createUuid();
    out.title = title;
    out.className = className;
    out.dateWasTyped = due.has_value();
    // Without a recognised class the function is asked with an empty name.
    out.due = due ? *due : nextMeeting(className);
    // Guessed from the finished title, so the fallback wording counts as well.
    out.kind = guessHomeworkKind(title);
    return out;
}

QList<NoteItem> parse(const QString &note, const QStringList &classes, const Day &today,
                      const NextMeeting &nextMeeting) {
    QList<NoteItem> items;
    qsizetype start = 0;
    const qsizetype size = note.size();
    // Runs one step past the last character so the end of the note closes the final piece; the
    // size test must come before the index.
    for (qsizetype i = 0; i <= size; ++i) {
        if (i < size && note[i] != QLatin1Char(',') && note[i] != QLatin1Char(';') &&
            note[i] != QLatin1Char('\n'))
            continue;
        const QString part = note.mid(start, i - start);
        start = i + 1;
        // The joiner is case-sensitive: "And Also" stays inside the piece.
        for (const QString &sub : part.split(QStringLiteral(" and also "))) {
            const QString piece = Platform::Text::trimBlanks(sub);
            // Doubled or trailing separators leave empty pieces, which add no item.
            if (piece.isEmpty()) continue;
            if (auto it = item(piece, classes, today, nextMeeting)) items << *it;
        }
    }
    return items;
}

} // namespace CalendarKit::QuickNote
