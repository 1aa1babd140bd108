/*
 * Writes and reads the data file's dates, checking the text's form before it is converted.
 */
#include "EmailKit/Digest/FileDate.h"

#include <QRegularExpression>

namespace EmailKit::FileDate {

QJsonValue toJson(const QDateTime &date) {
    return Platform::Json::toIso8601(date);
}

QDateTime fromJson(const QJsonValue &v, const QString &path) {
    static const QRegularExpression form(
        QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d(Z|[+-]\\d\\d:\\d\\d)$"));
    // 2024-05-01T09:30:00Z and the same with +02:00 match; 09:30:00.5Z does not.
    if (!form.match(Platform::Json::toString(v, path)).hasMatch())
        throw Platform::DecodingError(path, QStringLiteral("not an internet date-time with whole seconds"));
    return Platform::Json::toDateIso8601(v, path);
}

} // namespace EmailKit::FileDate
