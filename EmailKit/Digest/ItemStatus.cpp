/*
 * Maps the item states to their stored texts and back, with toString as the one place that spells
 * them.
 */
#include "EmailKit/Digest/ItemStatus.h"

#include "Platform/Json.h"

namespace EmailKit {

QString toString(ItemStatus status) {
    switch (status) {
    case ItemStatus::open:
        return QStringLiteral("open");
    case ItemStatus::sent:
        return QStringLiteral("sent");
    case ItemStatus::skipped:
        return QStringLiteral("skipped");
    case ItemStatus::archived:
        return QStringLiteral("archived");
    }
    // Reached only by a value outside the enum; a new state needs a case above and a place in the
    // list below.
    return {};
}

std::optional<ItemStatus> itemStatusFromString(QStringView text) {
    // The comparison is exact, so "Open" gives nullopt.
    for (ItemStatus s : {ItemStatus::open, ItemStatus::sent, ItemStatus::skipped, ItemStatus::archived})
        if (text == toString(s)) return s;
    return std::nullopt;
}

QJsonValue toJson(ItemStatus status) {
    return toString(status);
}

ItemStatus itemStatusFromJson(const QJsonValue &v, const QString &path) {
    return Platform::Json::toEnum<ItemStatus>(v, path,
                                              [](const QString &t) { return itemStatusFromString(t); });
}

} // namespace EmailKit
