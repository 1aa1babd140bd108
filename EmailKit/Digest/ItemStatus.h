#pragma once
#include <QJsonValue>
#include <QString>
#include <QStringView>
#include <optional>

namespace EmailKit {

// Where the user is with a digest item; stored as its raw text.
enum class ItemStatus { open, sent, skipped, archived };

QString toString(ItemStatus status);
// nullopt for anything but the exact raw texts.
std::optional<ItemStatus> itemStatusFromString(QStringView text);
QJsonValue toJson(ItemStatus status);
// Throws Platform::DecodingError on anything but a raw text.
ItemStatus itemStatusFromJson(const QJsonValue &v, const QString &path);

} // namespace EmailKit
