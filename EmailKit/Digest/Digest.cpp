/*
 * Converts one day's digest to a JSON object and back, with the items in their order and the date
 * in FileDate's form.
 */
#include "EmailKit/Digest/Digest.h"

#include "EmailKit/Digest/FileDate.h"
#include "Platform/Json.h"

#include <QJsonArray>
#include <QJsonObject>

namespace EmailKit {

Digest Digest::fromJson(const QJsonValue &v, const QString &path) {
    const Platform::Json::Obj o(v, path);
    // One bad item throws out of the loop below and so rejects the whole digest.
    Digest d;
    d.day = o.string(QStringLiteral("day"));
    // FileDate takes whole seconds only, so a createdAt with a fraction of a second is refused
    // here.
    d.createdAt =
        FileDate::fromJson(o.required(QStringLiteral("createdAt")), o.pathOf(QStringLiteral("createdAt")));
    const QJsonArray items = o.array(QStringLiteral("items"));
    for (qsizetype i = 0; i < items.size(); ++i)
        d.items << DigestItem::fromJson(items.at(i), o.pathOf(QStringLiteral("items[%1]").arg(i)));
    d.otherCount = o.int32(QStringLiteral("otherCount"));
    d.brain = o.string(QStringLiteral("brain"));
    return d;
}

QJsonValue toJson(const Digest &d) {
    QJsonArray items;
    for (const DigestItem &item : d.items)
        items.append(toJson(item));
    return QJsonObject{{QStringLiteral("day"), d.day},
                       {QStringLiteral("createdAt"), FileDate::toJson(d.createdAt)},
                       {QStringLiteral("items"), items},
                       {QStringLiteral("otherCount"), d.otherCount},
                       {QStringLiteral("brain"), d.brain}};
}

} // namespace EmailKit
