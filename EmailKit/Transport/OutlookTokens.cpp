#include "EmailKit/Transport/OutlookTokens.h"

#include "Platform/Json.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace EmailKit::OutlookAuth {

QString Tokens::toJsonText() const {
    QJsonObject o;
    o.insert(QStringLiteral("access"), access);
    o.insert(QStringLiteral("refresh"), refresh);
    o.insert(QStringLiteral("expires"), Platform::Json::toSeconds2001(expires));
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

std::optional<Tokens> Tokens::fromJsonText(const QString &text) {
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) return std::nullopt;
    try {
        const Platform::Json::Obj o(doc.object());
        return Tokens{o.string(QStringLiteral("access")), o.string(QStringLiteral("refresh")),
                      o.date2001(QStringLiteral("expires"))};
    } catch (const Platform::DecodingError &) {
        return std::nullopt;
    }
}

} // namespace EmailKit::OutlookAuth
