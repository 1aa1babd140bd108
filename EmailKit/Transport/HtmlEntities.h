#pragma once
#include <QStringView>
#include <optional>

namespace EmailKit::MIME {

// The character an HTML 4 named entity stands for (the Latin-1, symbol and special sets, and
// "apos"), by its name without "&" and ";", case-sensitive; nullopt for any other name.
std::optional<char32_t> namedEntity(QStringView name);

} // namespace EmailKit::MIME
