/*
 * Turns a reply option into a two-key JSON object and back, and hashes it for Qt's hash
 * containers.
 */
#include "EmailKit/Digest/Reply.h"

#include "Platform/Json.h"

#include <QJsonObject>

namespace EmailKit {

Reply Reply::fromJson(const QJsonValue &v, const QString &path) {
    const Platform::Json::Obj o(v, path);
    return {o.string(QStringLiteral("label")), o.string(QStringLiteral("text"))};
}

QJsonValue toJson(const Reply &reply) {
    return QJsonObject{{QStringLiteral("label"), reply.label}, {QStringLiteral("text"), reply.text}};
}

// Covers the same two fields that operator== compares, so equal replies hash alike.
size_t qHash(const Reply &reply, size_t seed) noexcept {
    return qHashMulti(seed, reply.label, reply.text);
}

} // namespace EmailKit
