/*
 * Joins the converters of message, analysis and status into one JSON object per digest item, and
 * reads it back.
 */
#include "EmailKit/Digest/DigestItem.h"

#include "Platform/Json.h"

#include <QJsonObject>

namespace EmailKit {

DigestItem DigestItem::fromJson(const QJsonValue &v, const QString &path) {
    const Platform::Json::Obj o(v, path);
    DigestItem item;
    item.message =
        MailMessage::fromJson(o.required(QStringLiteral("message")), o.pathOf(QStringLiteral("message")));
    item.analysis =
        Analysis::fromJson(o.required(QStringLiteral("analysis")), o.pathOf(QStringLiteral("analysis")));
    // A text outside the four states throws here; it doesn't fall back to the member's default of
    // open.
    item.status =
        itemStatusFromJson(o.required(QStringLiteral("status")), o.pathOf(QStringLiteral("status")));
    return item;
}

QJsonValue toJson(const DigestItem &item) {
    return QJsonObject{{QStringLiteral("message"), toJson(item.message)},
                       {QStringLiteral("analysis"), toJson(item.analysis)},
                       {QStringLiteral("status"), toJson(item.status)}};
}

} // namespace EmailKit
