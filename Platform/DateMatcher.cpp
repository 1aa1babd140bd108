/*
 * Reads dates and times out of English text in three stages. atoms finds the single pieces (a day,
 * a time, a range of times) and removes overlaps; moment joins a day and a time that stand next to
 * each other; matches joins two moments into a span and turns the result into items with a start
 * and a duration. Every stage works on offsets into the same text, and pieces are joined only when
 * the text between them is an accepted connector. Relative words, weekdays and missing years are
 * resolved against the day of the given now.
 */
#include "Platform/DateMatcher.h"

#include <QRegularExpression>
#include <algorithm>
#include <optional>

namespace Platform::DateMatcher {
namespace {

constexpr auto CI =
    QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption;

// This, MON and MERIDIEM each bring exactly one capture group. The captured(n) numbers below count
// on that, so another group added here would shift them.
const QString WD = QStringLiteral("(monday|tuesday|wednesday|thursday|friday|saturday|sunday|"
                                  "mon|tues|tue|wed|thurs|thur|thu|fri|sat|sun)");
const QString MON = QStringLiteral("(january|february|march|april|may|june|july|august|september|october|"
                                   "november|december|jan|feb|mar|apr|jun|jul|aug|sept|sep|oct|nov|dec)");
const QString MERIDIEM = QStringLiteral(R"((a\.?m\.?|p\.?m\.?))");

// One piece found in the text, from start up to but not including end. Which values are set
// depends on the kind: date for the three day kinds, time for the time kinds, time2 only for
// TimeRange, as its end.
struct Atom {
    enum Kind { Day, ExplicitDay, Weekday, Time, TimeRange } kind;
    qsizetype start, end;
    QDate date;
    QTime time, time2;
};

// A day, a time or both, with the stretch of text they cover. At least one of date and time is set
// once moment has returned it.
struct Moment {
    qsizetype start = 0, end = 0;
    std::optional<QDate> date;
    std::optional<QTime> time;
    std::optional<QTime> rangeEnd; // from a range of times written as one ("3–5pm")
};

int monthNumber(const QString &name) {
    static const QStringList names{"jan", "feb", "mar", "apr", "may", "jun",
                                   "jul", "aug", "sep", "oct", "nov", "dec"};
    // Three letters are enough to tell the months apart: "Sept" is cut to "sep", found at index 8,
    // and gives 9. An unknown name would give 0.
    return int(names.indexOf(name.left(3).toLower())) + 1;
}

int weekdayNumber(const QString &name) { // 1 = Monday, as QDate counts
    static const QStringList names{"mon", "tue", "wed", "thu", "fri", "sat", "sun"};
    return int(names.indexOf(name.left(3).toLower())) + 1;
}

// A day written without a year is the one nearest to today.
QDate nearestYear(int month, int day, QDate today) {
    // Starts with this year and moves by one when that is more than 183 days away. On 20 December
    // 2026, "Jan 5" is first 5 January 2026, too far back, and becomes 5 January 2027.
    QDate d(today.year(), month, day);
    if (!d.isValid()) d = QDate(today.year() + 1, month, day); // 29 February
    if (!d.isValid()) return {};
    if (d < today.addDays(-183))
        d = QDate(d.year() + 1, month, day);
    else if (d > today.addDays(183))
        d = QDate(d.year() - 1, month, day);
    // Moving 29 February by a year can give an invalid date, so callers have to test the result.
    return d;
}

QDate withYear(int month, int day, const QString &year, QDate today) {
    if (year.isEmpty()) return nearestYear(month, day, today);
    int y = year.toInt();
    // Two digits are read as this century: "26" is 2026.
    if (year.size() == 2) y += 2000;
    return QDate(y, month, day);
}

// Hour and minute with an optional am/pm; invalid when out of range.
QTime clock(int hour, int minute, const QString &meridiem) {
    // With am/pm the hour must be 1 to 12. The remainder handles twelve: 12 am is 0, 12 pm is 0 +
    // 12, 3 pm is 3 + 12.
    if (!meridiem.isEmpty()) {
        if (hour < 1 || hour > 12) return {};
        const bool pm = meridiem.at(0).toLower() == QLatin1Char('p');
        hour = hour % 12 + (pm ? 12 : 0);
    }
    // A 24-hour value is checked by QTime itself, which is invalid for an hour such as 25.
    return QTime(hour, minute);
}

bool isFullWeekday(const QString &w) {
    // The shortest full names (Monday, Friday, Sunday) have six letters, while the longest short
    // form, "thurs", has five.
    return w.size() >= 6;
}

QList<Atom> atoms(const QString &text, const QDate today) {
    QList<Atom> out;
    // Runs one pattern over the text. make turns a match into an atom or rejects it with nullopt;
    // the zeros it gives for start and end are replaced here.
    auto each = [&](const QRegularExpression &re, auto make) {
        auto it = re.globalMatch(text);
        while (it.hasNext()) {
            const QRegularExpressionMatch m = it.next();
            if (std::optional<Atom> a = make(m)) {
                a->start = m.capturedStart();
                a->end = m.capturedEnd();
                out.append(*a);
            }
        }
    };

    static const QRegularExpression rel(QStringLiteral(R"(\b(today|tonight|tomorrow|yesterday)\b)"), CI);
    each(rel, [&](const QRegularExpressionMatch &m) -> std::optional<Atom> {
        const QString w = m.captured(1).toLower();
        const int shift = w == QLatin1String("tomorrow") ? 1 : w == QLatin1String("yesterday") ? -1 : 0;
        return Atom{Atom::Day, 0, 0, today.addDays(shift), {}, {}};
    });

    static const QRegularExpression weekday(
        QStringLiteral(R"(\b(?:(next|this)\s+)?)") + WD + QStringLiteral(R"(\b\.?)"), CI);
    each(weekday, [&](const QRegularExpressionMatch &m) -> std::optional<Atom> {
        const QString w = m.captured(2);
        // Short forms are words too (sat, sun, wed): only a capitalised one is taken as a day.
        if (!isFullWeekday(w) && !w.at(0).isUpper()) return std::nullopt;
        // Days until the weekday comes round, 0 to 6. On a Wednesday (3), Friday (5) gives 2 and
        // Monday (1) gives 5.
        int ahead = (weekdayNumber(w) - today.dayOfWeek() + 7) % 7;
        // "next" makes a difference only when the weekday is today's: it then means a week from
        // now instead of today.
        if (ahead == 0 && m.captured(1).compare(QLatin1String("next"), Qt::CaseInsensitive) == 0) ahead = 7;
        return Atom{Atom::Weekday, 0, 0, today.addDays(ahead), {}, {}};
    });

    // The word boundary after the day keeps "March 2027" from being read as 20 March, as "20" is
    // followed by another digit.
    static const QRegularExpression monthDay(
        QStringLiteral(R"(\b)") + MON +
            QStringLiteral(R"(\.?\s+(\d{1,2})(?:st|nd|rd|th)?\b(?:,?\s+(\d{4})\b)?)"),
        CI);
    each(monthDay, [&](const QRegularExpressionMatch &m) -> std::optional<Atom> {
        const QDate d = withYear(monthNumber(m.captured(1)), m.captured(2).toInt(), m.captured(3), today);
        if (!d.isValid()) return std::nullopt;
        return Atom{Atom::ExplicitDay, 0, 0, d, {}, {}};
    });

    static const QRegularExpression dayMonth(QStringLiteral(R"(\b(\d{1,2})(?:st|nd|rd|th)?\s+(?:of\s+)?)") +
                                                 MON + QStringLiteral(R"(\b\.?(?:,?\s+(\d{4})\b)?)"),
                                             CI);
    each(dayMonth, [&](const QRegularExpressionMatch &m) -> std::optional<Atom> {
        // The groups stand in the other order here: the day is the first and the month the second.
        const QDate d = withYear(monthNumber(m.captured(2)), m.captured(1).toInt(), m.captured(3), today);
        if (!d.isValid()) return std::nullopt;
        return Atom{Atom::ExplicitDay, 0, 0, d, {}, {}};
    });

    // Digits, hyphens or slashes on either side rule a match out, so a piece of a longer number or
    // code isn't taken for a date.
    static const QRegularExpression iso(
        QStringLiteral(R"((?<![\d\-/])(\d{4})-(\d{1,2})-(\d{1,2})(?![\d\-/]))"));
    each(iso, [&](const QRegularExpressionMatch &m) -> std::optional<Atom> {
        const QDate d(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
        if (!d.isValid()) return std::nullopt;
        return Atom{Atom::ExplicitDay, 0, 0, d, {}, {}};
    });

    static const QRegularExpression slash(
        QStringLiteral(R"((?<![\d/.\-])(\d{1,2})/(\d{1,2})(?:/(\d{4}|\d{2}))?(?![\d/]))"));
    each(slash, [&](const QRegularExpressionMatch &m) -> std::optional<Atom> {
        // The month comes first: "3/14" is 14 March, and "14/3" is dropped because there is no
        // month 14.
        const QDate d = withYear(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3), today);
        if (!d.isValid()) return std::nullopt;
        return Atom{Atom::ExplicitDay, 0, 0, d, {}, {}};
    });

    // The question mark right after the first MERIDIEM makes it optional. The one at the end is
    // required, so "3-5" alone isn't taken for a time.
    static const QRegularExpression range(
        QStringLiteral(R"(\b(\d{1,2})(?::([0-5]\d))?\s*)") + MERIDIEM +
            QStringLiteral(R"(?\s*(?:-|–|—|to)\s*(\d{1,2})(?::([0-5]\d))?\s*)") + MERIDIEM +
            QStringLiteral(R"((?!\w))"),
        CI);
    each(range, [&](const QRegularExpressionMatch &m) -> std::optional<Atom> {
        const QString endMeridiem = m.captured(6);
        const QTime end = clock(m.captured(4).toInt(), m.captured(5).toInt(), endMeridiem);
        QTime start;
        if (!m.captured(3).isEmpty()) {
            start = clock(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3));
        } else {
            // A start without am/pm borrows the end's: "3–5pm" starts at 15:00. For "10–2am" the
            // step back by 12 hours wraps round to 22:00, and matches then puts the end on the
            // next day.
            start = clock(m.captured(1).toInt(), m.captured(2).toInt(), endMeridiem);
            // "11–1pm" runs from 11 in the morning.
            if (start.isValid() && end.isValid() && start > end) start = start.addSecs(-12 * 3600);
        }
        if (!start.isValid() || !end.isValid()) return std::nullopt;
        return Atom{Atom::TimeRange, 0, 0, {}, start, end};
    });

    // No word character may follow, so "3 amps" isn't read as 3 am. A missing minute group is
    // empty and converts to 0.
    static const QRegularExpression time12(
        QStringLiteral(R"(\b(\d{1,2})(?::([0-5]\d))?\s*)") + MERIDIEM + QStringLiteral(R"((?!\w))"), CI);
    each(time12, [&](const QRegularExpressionMatch &m) -> std::optional<Atom> {
        const QTime t = clock(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3));
        if (!t.isValid()) return std::nullopt;
        return Atom{Atom::Time, 0, 0, {}, t, {}};
    });

    // The pattern admits only 0 to 23 and 00 to 59, so the time needs no check. The lookarounds
    // keep it from taking a part of "12:30:45".
    static const QRegularExpression time24(
        QStringLiteral(R"((?<![\d:.])([01]?\d|2[0-3]):([0-5]\d)(?![\d:]))"));
    each(time24, [&](const QRegularExpressionMatch &m) -> std::optional<Atom> {
        return Atom{Atom::Time, 0, 0, {}, QTime(m.captured(1).toInt(), m.captured(2).toInt()), {}};
    });

    static const QRegularExpression named(QStringLiteral(R"(\b(noon|midnight)\b)"), CI);
    each(named, [&](const QRegularExpressionMatch &m) -> std::optional<Atom> {
        const bool noon = m.captured(1).compare(QLatin1String("noon"), Qt::CaseInsensitive) == 0;
        // Midnight is 0:00, the beginning of the day it is joined to.
        return Atom{Atom::Time, 0, 0, {}, noon ? QTime(12, 0) : QTime(0, 0), {}};
    });

    // Of two atoms with the same start the longer comes first and so wins below. "3:30 pm" is
    // found as a 12-hour and as a 24-hour time; the longer reading gives 15:30, the shorter would
    // give 3:30.
    std::sort(out.begin(), out.end(), [](const Atom &a, const Atom &b) {
        return a.start != b.start ? a.start < b.start : a.end > b.end;
    });
    QList<Atom> kept;
    // Drops what lies inside an atom already kept, such as the "5pm" that is also found within
    // "3–5pm".
    for (const Atom &a : out)
        if (kept.isEmpty() || a.start >= kept.last().end) kept.append(a);
    return kept;
}

// Every kind is either a day or a time. moment relies on this and takes anything that isn't a day
// as a time, so a new kind has to be added to one of the two tests.
bool isDay(const Atom &a) {
    return a.kind == Atom::Day || a.kind == Atom::ExplicitDay || a.kind == Atom::Weekday;
}
bool isTime(const Atom &a) {
    return a.kind == Atom::Time || a.kind == Atom::TimeRange;
}

// The patterns passed in are anchored at both ends, so the whole gap has to be a connector; any
// other word in between keeps the pieces apart.
bool gapIs(const QString &text, qsizetype from, qsizetype to, const QRegularExpression &re) {
    return from <= to && re.match(text.mid(from, to - from)).hasMatch();
}

// One day and/or time starting at atom i; i moves past what it used.
Moment moment(const QString &text, const QList<Atom> &list, qsizetype &i) {
    // What may stand between two pieces: a comma or blanks between weekday and date, "at", "@" or
    // "from" before a time, "on" before a day.
    static const QRegularExpression dayGap(QStringLiteral(R"(^\s*,?\s*$)"));
    static const QRegularExpression timeAfterDay(QStringLiteral(R"(^\s*(?:,|at|@|from)?\s*$)"), CI);
    static const QRegularExpression dayAfterTime(QStringLiteral(R"(^\s*(?:,|on)?\s*$)"), CI);
    Moment mo;
    const Atom &first = list[i];
    mo.start = first.start;
    mo.end = first.end;
    auto takeTime = [&](const Atom &a) {
        mo.time = a.time;
        if (a.kind == Atom::TimeRange) mo.rangeEnd = a.time2;
        mo.end = a.end;
    };
    if (isDay(first)) {
        mo.date = first.date;
        // Either branch moves i on by at least one, which is what lets the loop in matches come to
        // an end.
        ++i;
        // "Friday, March 14": the written date wins over the weekday.
        if (first.kind == Atom::Weekday && i < list.size() && list[i].kind == Atom::ExplicitDay &&
            gapIs(text, mo.end, list[i].start, dayGap)) {
            mo.date = list[i].date;
            // The end moves with each piece taken, so the next gap is measured from there.
            // "Friday, March 14 at 3pm" becomes one moment on 14 March at 15:00.
            mo.end = list[i].end;
            ++i;
        }
        if (i < list.size() && isTime(list[i]) && gapIs(text, mo.end, list[i].start, timeAfterDay)) {
            takeTime(list[i]);
            ++i;
        }
    } else {
        takeTime(first);
        ++i;
        if (i < list.size() && isDay(list[i]) && gapIs(text, mo.end, list[i].start, dayAfterTime)) {
            mo.date = list[i].date;
            mo.end = list[i].end;
            ++i;
        }
    }
    return mo;
}

} // namespace

QList<DetectedItem> matches(const QString &text, const QDateTime &now) {
    static const QRegularExpression rangeGap(
        QStringLiteral(R"(^\s*(?:-|–|—|to|until|till|through|thru)\s*$)"), CI);
    // Matches only directly before the moment, because of the closing anchor. In "due by Friday"
    // the item then starts at "due".
    static const QRegularExpression lead(
        QStringLiteral(R"(\b(?:due(?:\s+(?:on|by|at))?|by|until|till|before)\s+$)"), CI);
    const QDate today = now.date();
    const QList<Atom> list = atoms(text, today);
    QList<DetectedItem> out;
    qsizetype i = 0;
    while (i < list.size()) {
        const Moment from = moment(text, list, i);
        std::optional<Moment> to;
        // A range written as one already has its end, so no second moment is looked for. "9:00 -
        // 17:00" consists of two atoms and is joined here.
        if (!from.rangeEnd && i < list.size() && gapIs(text, from.end, list[i].start, rangeGap))
            to = moment(text, list, i);

        // A time without a day is today's, and a day without a time is set to noon, so "Friday"
        // alone is Friday 12:00 with duration 0.
        const QDate day = from.date.value_or(today);
        const QDateTime start(day, from.time.value_or(QTime(12, 0)));
        QDateTime end = start;
        if (from.rangeEnd) {
            end = QDateTime(day, *from.rangeEnd);
        } else if (to) {
            // The end takes the start's day unless it has its own: "Monday 3pm to 5pm" stays on
            // Monday, while "Monday 9:00 – Wednesday" ends on Wednesday at noon.
            const QDate endDay = to->date.value_or(day);
            end = QDateTime(endDay, to->time.value_or(to->date ? QTime(12, 0) : start.time()));
            // For "Monday to Friday 3–5pm" the later time counts, and the span ends on Friday at
            // 17:00.
            if (to->rangeEnd) end = QDateTime(endDay, *to->rangeEnd);
        }
        // A range of times that passes midnight ends on the next day.
        if (end < start && !(to && to->date)) end = end.addDays(1);

        qsizetype begin = from.start;
        const QRegularExpressionMatch prefix = lead.match(text.left(begin));
        if (prefix.hasMatch()) begin = prefix.capturedStart();
        // The item covers everything from the leading word to the end of the second moment,
        // connector included.
        const qsizetype finish = to ? to->end : from.end;

        DetectedItem item;
        item.type = DetectedItem::Type::Date;
        item.start = begin;
        item.length = finish - begin;
        item.date = start;
        // In seconds. An end with a date of its own before the start isn't moved forward, so
        // "March 5 to March 3" gets 0 and not a negative duration.
        item.duration = std::max<qint64>(0, start.secsTo(end));
        out.append(item);
    }
    return out;
}

} // namespace Platform::DateMatcher
