#pragma once
#include <QHashFunctions>
#include <QJsonValue>
#include <QString>

namespace EmailKit {

// One ready-made reply option of a card.
struct Reply {
    QString label; // short caption (the models are asked for 2 to 5 words)
    QString text;  // the whole reply: greeting, message and sign-off

    bool operator==(const Reply &) const = default;

    // Both keys required. Throws Platform::DecodingError.
    static Reply fromJson(const QJsonValue &v, const QString &path = QStringLiteral("$"));
};

QJsonValue toJson(const Reply &reply);
size_t qHash(const Reply &reply, size_t seed = 0) noexcept;

} // namespace EmailKit
