#include "EmailKit/Transport/PersonalEmail.h"

#include "Platform/Text.h"

namespace EmailKit::PersonalEmail {

QStringList schoolDomains() {
    return {QStringLiteral("tarrowbyschools.org")};
}

QStringList personalGoogle() {
    return {QStringLiteral("gmail.com"), QStringLiteral("googlemail.com")};
}

static bool isSchoolDomain(const QString &domain) {
    for (const QString &school : schoolDomains())
        if (domain == school || domain.endsWith(QLatin1Char('.') + school)) return true;
    return domain.endsWith(QLatin1String(".edu")) || domain.contains(QLatin1String(".k12."));
}

std::optional<QString> problem(const QString &email, Provider provider) {
    const QStringList pieces = email.split(QLatin1Char('@'), Qt::SkipEmptyParts);
    const QString domain = pieces.isEmpty() ? QString() : Platform::Text::trimBlanks(pieces.last().toLower());
    if (domain.isEmpty()) return std::nullopt;
    if (isSchoolDomain(domain))
        return QStringLiteral("Inkwren only connects to your personal email, not school accounts like @") +
               domain +
               QStringLiteral(". For school email, use On screen: open the email, right-click the Halvenor "
                              "tray icon, then Inkwren → Reply to Email on Screen.");
    if (provider != Provider::gmail) return std::nullopt;
    if (personalGoogle().contains(domain)) return std::nullopt;
    return QLatin1Char('@') + domain +
           QStringLiteral(" is a school or work Google account. Inkwren only connects to personal Gmail "
                          "(addresses ending in @") +
           personalGoogle().first() + QStringLiteral("). For other email, use On screen.");
}

} // namespace EmailKit::PersonalEmail
