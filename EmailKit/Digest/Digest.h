#pragma once
#include "EmailKit/Digest/DigestItem.h"

#include <QDateTime>
#include <QJsonValue>
#include <QList>
#include <QString>

namespace EmailKit {

// The digest of one day.
struct Digest {
    QString day;         // Day::string of the day it was made for
    QDateTime createdAt; // when it was made or last added to
    QList<DigestItem> items;
    int otherCount = 0; // further new messages seen that day without making items of them
    QString brain;      // display name of the brain of the day's latest run

    bool operator==(const Digest &) const = default;

    // Every key required. Throws Platform::DecodingError.
    static Digest fromJson(const QJsonValue &v, const QString &path = QStringLiteral("$"));
};

QJsonValue toJson(const Digest &digest);

} // namespace EmailKit
