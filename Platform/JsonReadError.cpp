/*
 * Parses bytes into a JSON value, in up to two tries, and carries the parser's message when both
 * fail.
 */
#include "Platform/JsonReadError.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

namespace Platform {

JsonReadError::JsonReadError(QString detail)
    : m_detail(std::move(detail)) {}

QString JsonReadError::description() const {
    return QStringLiteral("The data couldn’t be read because it isn’t in the correct format.");
}

const char *JsonReadError::what() const noexcept {
    return "The data couldn’t be read because it isn’t in the correct format.";
}

QJsonValue JsonReadError::parse(const QByteArray &bytes) {
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error == QJsonParseError::NoError)
        return doc.isObject() ? QJsonValue(doc.object()) : doc.array();
    // A lone string, number or literal is a JSON text too, which QJsonDocument alone refuses.
    QJsonParseError wrappedError{};
    // Brackets turn 5 into [5], whose one element is the answer. The size check refuses 1,2, which
    // becomes [1,2], and empty input, which becomes [].
    const QJsonDocument wrapped = QJsonDocument::fromJson('[' + bytes + ']', &wrappedError);
    if (wrappedError.error == QJsonParseError::NoError && wrapped.array().size() == 1)
        return wrapped.array().first();
    // Gives the first parse's message, since the second one judged bytes with brackets added.
    throw JsonReadError(error.errorString());
}

} // namespace Platform
