#pragma once
#include <QDateTime>
#include <QLocale>
#include <QString>

namespace Platform {

// Formats an instant in local time with the pattern the locale derives from a skeleton of
// Unicode date-field letters ("EEEE", "MMMd", "EEEMMMd", "jmm", …), as ICU's pattern generator does.
QString formatSkeleton(const QDateTime &t, const QString &skeleton, const QLocale &locale = QLocale());
// The pattern a skeleton becomes in a locale ("MMMd" → "MMM d" in en_US).
QString skeletonPattern(const QString &skeleton, const QLocale &locale = QLocale());

} // namespace Platform
