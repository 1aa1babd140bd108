#pragma once
#include "EmailKit/Digest/Analysis.h"
#include "EmailKit/Digest/ItemStatus.h"
#include "EmailKit/Transport/MailMessage.h"

#include <QJsonValue>
#include <QString>

namespace EmailKit {

// One important message of a digest.
struct DigestItem {
    MailMessage message;
    Analysis analysis;
    ItemStatus status = ItemStatus::open;

    // The message's id: the store finds items by it, a same-day run skips messages it already has.
    QString id() const { return message.id(); }

    bool operator==(const DigestItem &) const = default;

    // Every key required. Throws Platform::DecodingError.
    static DigestItem fromJson(const QJsonValue &v, const QString &path = QStringLiteral("$"));
};

QJsonValue toJson(const DigestItem &item);

} // namespace EmailKit
