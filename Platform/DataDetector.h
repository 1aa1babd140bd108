#pragma once
// Finds dates, links (web addresses and e-mail addresses, the latter as mailto links) and phone numbers in
// a text, in the order they stand. Where two findings overlap the one that starts first (or, starting
// together, is longer) wins. Phone numbers are libphonenumber's valid numbers for the user's region,
// found by a module opened on the first search (none when it cannot be loaded).
#include "Platform/DetectedItem.h"

#include <QList>

namespace Platform::DataDetector {

QList<DetectedItem> matches(const QString &text, const QDateTime &now = QDateTime::currentDateTime());
// The region phone numbers without a country code are read for (the system locale's, else "US").
QString phoneRegion();

} // namespace Platform::DataDetector
