#pragma once
#include <QString>

namespace EmailKit::MIME {

// Plain text of an HTML part: head, script and style elements and comments go, block ends become
// line breaks, other tags blanks, every HTML 4 named entity ("&nbsp;" as a plain space) and
// decimal and hexadecimal character references their characters. White space is left for
// cleanBody.
QString htmlToText(const QString &html);

// The short text the digest shows and answers: quoted lines and the history under a reply
// attribution or a forwarding rule dropped, blank lines and runs of white space squeezed.
QString cleanBody(const QString &body);

} // namespace EmailKit::MIME
