#pragma once
// What the brains share: the digest categories, the two system prompts, the builders of the
// model's input, and the test that tells an inbox list from one open e-mail. Pure functions;
// lengths and limits count characters as the user sees them (grapheme clusters).
#include "EmailKit/Transport/MailMessage.h"

#include <QString>
#include <QStringList>

namespace EmailKit {

// The seven digest categories, the only values the output schemas allow.
const QStringList &categories();

// The system prompt for one fetched e-mail.
QString instructions(const QString &signName, const QString &tone);
// The system prompt for the e-mail open on the screen.
QString screenInstructions(const QString &signName, const QString &tone);
// "From: name <address>", the subject and the body cut to limit characters with a marker.
QString emailText(const MailMessage &message, int limit);
// The screen's lines of at least 3 characters, cut to limit characters with a marker.
QString screenText(const QString &words, int limit);
// At least four rows ending in a time or date stamp and no reply controls or quoted "wrote:".
bool looksLikeInboxList(const QString &words);

// The first limit characters (grapheme clusters) of the text.
QString firstCharacters(const QString &text, int limit);
// Whether the text has more than limit characters (grapheme clusters).
bool longerThan(const QString &text, int limit);

} // namespace EmailKit
