#pragma once
// What the on-device brain makes of the JSON object its model filled in, read apart from the wire.
#include "EmailKit/Brain/ScreenEmail.h"
#include "EmailKit/Digest/Analysis.h"

#include <QJsonObject>
#include <QString>

namespace EmailKit::LocalAnswer {

// The analysis the object holds; each member on its own: one that is missing or of another type
// takes its fallback (the subject for the summary).
Analysis analysis(const QJsonObject &answer, const QString &subject);
// The screen's e-mail the object holds; not found without a reply.
ScreenEmail screenEmail(const QJsonObject &answer);

} // namespace EmailKit::LocalAnswer
