/*
 * Turns a skeleton of date-field letters into a locale's own pattern through ICU, then prints an
 * instant with it. formatSkeleton asks skeletonPattern first, which keeps its answers in a
 * process-wide table under a mutex, so each pair of locale and skeleton is worked out once. When
 * ICU reports a failure, both still return text rather than an error.
 */
#include "Platform/DateSkeleton.h"

#include <QHash>
#include <QMutex>
#include <QTimeZone>
#include <memory>
#include <unicode/dtptngen.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

namespace Platform {

static icu::Locale icuLocale(const QLocale &locale) {
    // Qt's "C" locale has no ICU twin; en_US_POSIX is the fixed English one.
    const QString name = locale.language() == QLocale::C ? QStringLiteral("en_US_POSIX") : locale.name();
    return icu::Locale(name.toUtf8().constData());
}

static icu::UnicodeString toIcu(const QString &s) {
    return icu::UnicodeString(reinterpret_cast<const char16_t *>(s.utf16()), int32_t(s.size()));
}

static QString fromIcu(const icu::UnicodeString &s) {
    // ICU's buffer need not end in a zero, so the length has to go along.
    return QString(reinterpret_cast<const QChar *>(s.getBuffer()), s.length());
}

QString skeletonPattern(const QString &skeleton, const QLocale &locale) {
    static QMutex mutex;
    static QHash<QString, QString> cache;
    const QString cacheKey = locale.name() + QLatin1Char('\n') + skeleton;
    QMutexLocker lock(&mutex);
    if (auto it = cache.constFind(cacheKey); it != cache.constEnd()) return *it;
    UErrorCode st = U_ZERO_ERROR;
    std::unique_ptr<icu::DateTimePatternGenerator> gen(
        icu::DateTimePatternGenerator::createInstance(icuLocale(locale), st));
    // Remains the pattern if ICU fails at either step below, so the skeleton's letters are then
    // used as they stand.
    QString pattern = skeleton;
    if (U_SUCCESS(st)) {
        const icu::UnicodeString p = gen->getBestPattern(toIcu(skeleton), st);
        if (U_SUCCESS(st)) pattern = fromIcu(p);
    }
    cache.insert(cacheKey, pattern);
    return pattern;
}

QString formatSkeleton(const QDateTime &t, const QString &skeleton, const QLocale &locale) {
    UErrorCode st = U_ZERO_ERROR;
    icu::SimpleDateFormat fmt(toIcu(skeletonPattern(skeleton, locale)), icuLocale(locale), st);
    if (U_FAILURE(st)) return t.toLocalTime().toString(Qt::ISODate);
    // The instant is shown in the process's local zone, as QDateTime's local time is.
    const QByteArray zoneId = QTimeZone::systemTimeZoneId();
    std::unique_ptr<icu::TimeZone> zone(
        zoneId.isEmpty() ? icu::TimeZone::createDefault()
                         : icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(zoneId.constData())));
    // The formatter deletes the zone it adopts, so the unique_ptr must give it up here; otherwise
    // it would be freed twice.
    fmt.adoptTimeZone(zone.release());
    icu::UnicodeString out;
    fmt.format(UDate(t.toMSecsSinceEpoch()), out);
    return fromIcu(out);
}

} // namespace Platform
