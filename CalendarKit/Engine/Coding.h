#pragma once
// Reading of the school-day records from JSON. Each record specialises fromJson in its own
// header; the readers are strict unless the record says otherwise and throw
// Platform::DecodingError naming the path of the first fault.
#include "Platform/Json.h"

#include <QJsonValue>
#include <QString>

namespace CalendarKit {

template <class T> T fromJson(const QJsonValue &v, const QString &path = QStringLiteral("$"));

} // namespace CalendarKit
