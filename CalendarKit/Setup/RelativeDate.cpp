/*
 * Turns the span between two instants into one signed number and a unit, and lets ICU word it for
 * the locale. Years and months are counted on the calendar, smaller units from elapsed seconds.
 */
#include "CalendarKit/Setup/RelativeDate.h"

#include <memory>
#include <unicode/reldatefmt.h>
#include <unicode/unistr.h>

namespace CalendarKit::RelativeDate {

namespace {
// Whole months from a to b (negative when b is earlier), counted on the calendar.
int monthsBetween(const QDateTime &a, const QDateTime &b) {
    // From 31 January to 1 March the raw difference is 2; two months on is 31 March, past the end,
    // so 1 remains.
    int months = (b.date().year() - a.date().year()) * 12 + (b.date().month() - a.date().month());
    // A month counts only once the day and time of month are reached again.
    if (months > 0 && a.addMonths(months) > b) --months;
    if (months < 0 && a.addMonths(months) < b) ++months;
    return months;
}
} // namespace

QString phrase(const QDateTime &when, const QDateTime &now, const QLocale &locale) {
    const QDateTime a = now.toLocalTime();
    const QDateTime b = when.toLocalTime();
    const qint64 secs = a.secsTo(b);
    double offset = 0;
    URelativeDateTimeUnit unit = UDAT_REL_UNIT_SECOND;
    const qint64 size = secs < 0 ? -secs : secs;
    const int months = monthsBetween(a, b);
    // Units are tried from the largest down. Division drops the remainder toward zero: 14 months
    // become 1 year, and 10 days ago become -1 week.
    if (months / 12 != 0) {
        offset = months / 12;
        unit = UDAT_REL_UNIT_YEAR;
    } else if (months != 0) {
        offset = months;
        unit = UDAT_REL_UNIT_MONTH;
    } else if (size >= 7 * 86400) {
        offset = double(secs / (7 * 86400));
        unit = UDAT_REL_UNIT_WEEK;
    } else if (size >= 86400) {
        offset = double(secs / 86400);
        unit = UDAT_REL_UNIT_DAY;
    } else if (size >= 3600) {
        offset = double(secs / 3600);
        unit = UDAT_REL_UNIT_HOUR;
    } else if (size >= 60) {
        offset = double(secs / 60);
        unit = UDAT_REL_UNIT_MINUTE;
    } else {
        offset = double(secs);
    }
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale where(locale.name().toUtf8().constData());
    icu::RelativeDateTimeFormatter formatter(where, nullptr, UDAT_STYLE_LONG, UDISPCTX_CAPITALIZATION_NONE,
                                             status);
    // If ICU fails, the date itself is written in short form.
    if (U_FAILURE(status)) return QLocale().toString(b, QLocale::ShortFormat);
    icu::UnicodeString out;
    formatter.format(offset, unit, out, status);
    if (U_FAILURE(status)) return QLocale().toString(b, QLocale::ShortFormat);
    // Both sides hold UTF-16. The length is passed because the buffer need not end in a null, and
    // QString copies the text before out is destroyed.
    return QString(reinterpret_cast<const QChar *>(out.getBuffer()), out.length());
}

} // namespace CalendarKit::RelativeDate
