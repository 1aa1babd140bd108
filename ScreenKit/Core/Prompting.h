#pragma once
// What both chat back-ends tell the model: the standing instructions, and the block of screen text
// that the on-device chat puts before a question.
#include "ScreenKit/Capture/ScreenLook.h"
#include "ScreenKit/Core/AnswerLength.h"

#include <QDateTime>
#include <QString>

namespace ScreenKit::Prompting {

// The date in it is `now` in the user's locale and time zone.
QString system(AnswerLength length, const QDateTime &now = QDateTime::currentDateTime());
// The look's text cut to maxChars user-perceived characters, between <screen> tags, with the
// place it was read from; ends with an empty line for the caller's words.
QString screenText(const ScreenLook &look, qsizetype maxChars);
// The date as the system prompt writes it ("EEEE, MMMM d, yyyy 'at' h:mm a").
QString promptDate(const QDateTime &now);

} // namespace ScreenKit::Prompting
