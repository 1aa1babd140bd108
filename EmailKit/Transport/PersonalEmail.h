#pragma once
#include "EmailKit/Transport/Provider.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace EmailKit::PersonalEmail {

// School mail domains refused outright, together with their subdomains.
QStringList schoolDomains();
// The consumer Google mail domains; the first is the one the refusal names.
QStringList personalGoogle();

// The sentence that refuses an address the tool must not connect to (a school address, or a
// school or work Google account), or nullopt when the address may be used.
std::optional<QString> problem(const QString &email, Provider provider);

} // namespace EmailKit::PersonalEmail
