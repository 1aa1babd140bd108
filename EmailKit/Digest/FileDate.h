#pragma once
#include "Platform/Json.h"

#include <QDateTime>
#include <QJsonValue>
#include <QString>

// Dates of the mail data file: internet date-time text with whole seconds, as the file is written.
namespace EmailKit::FileDate {

QJsonValue toJson(const QDateTime &date);
// Throws Platform::DecodingError for anything else (fractions of a second included).
QDateTime fromJson(const QJsonValue &v, const QString &path);

} // namespace EmailKit::FileDate
