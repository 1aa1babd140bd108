#pragma once
// What the Claude brain makes of an answer of the messages service, read apart from the wire.
#include "EmailKit/Brain/ScreenEmail.h"
#include "EmailKit/Digest/Analysis.h"
#include "Platform/HttpAnswer.h"

#include <QJsonObject>
#include <QString>

namespace EmailKit::ClaudeAnswer {

// The JSON object the model filled in: the text blocks of the answer's content read as one JSON
// text. Throws MailError::notSetUp with the sentence for a key that isn't accepted, the rate
// limit, a refusal, an unreadable answer and any other status; Platform::JsonReadError when the
// answer or its text is not JSON.
QJsonObject object(const Platform::HttpAnswer &answer);
// The analysis the object holds; a member that is missing or of another type takes its fallback
// (the subject for the summary). At most three replies.
Analysis analysis(const QJsonObject &answer, const QString &subject);
// The screen's e-mail the object holds; not found without a reply. At most three replies.
ScreenEmail screenEmail(const QJsonObject &answer);

} // namespace EmailKit::ClaudeAnswer
