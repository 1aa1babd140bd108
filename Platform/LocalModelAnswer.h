#pragma once
// What the local model server's whole answers mean, read apart from the wire (see
// LocalModelClient.h for the cases).
#include "Platform/LocalModelError.h"

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

namespace Platform::LocalModelAnswer {

// The bytes read as JSON, or an undefined value when they are not JSON.
QJsonValue json(const QByteArray &bytes);
// An error object as OpenAI-compatible servers send it: {"error": {"message", "type", "code"}},
// or {"error": "text"}, or a bare {"message"}; status 0 for an error inside a 200 answer.
LocalModelError error(int status, const QJsonValue &answer);
// The id of the model the model list names first. Throws LocalModelError.
QString firstModel(int status, const QByteArray &body);
// The JSON object a non-streamed chat answer's content holds. Throws LocalModelError.
QJsonObject completion(int status, const QByteArray &body);

} // namespace Platform::LocalModelAnswer
