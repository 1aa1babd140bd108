#pragma once
#include "EmailKit/Digest/Reply.h"

#include <QJsonValue>
#include <QList>
#include <QString>

namespace EmailKit {

// What a brain made of one message.
struct Analysis {
    QString summary;
    QString category; // one of categories, as the brain gave it; not checked here
    bool important = false;
    bool needsReply = false;
    QList<Reply> replies; // in the order offered

    bool operator==(const Analysis &) const = default;

    // Every key required. Throws Platform::DecodingError.
    static Analysis fromJson(const QJsonValue &v, const QString &path = QStringLiteral("$"));
};

QJsonValue toJson(const Analysis &analysis);

} // namespace EmailKit
