/*
 * Builds one item read off the screen, with a fresh id, and maps its kind to the name of a symbol.
 */
#include "ScreenKit/Capture/Found.h"

namespace ScreenKit {

Found::Found(Kind kind, QString text, std::optional<QUrl> url, std::optional<QDateTime> date, QString line)
    : id(QUuid::createUuid())
    , kind(kind)
    , text(std::move(text))
    , url(std::move(url))
    , date(std::move(date))
    , line(std::move(line)) {}

QString Found::icon() const {
    switch (kind) {
    case Kind::Link:
        return QStringLiteral("link");
    case Kind::Email:
        return QStringLiteral("envelope");
    case Kind::Phone:
        return QStringLiteral("phone");
    case Kind::Date:
        return QStringLiteral("calendar.badge.plus");
    }
    // Reached only by a value outside the enum, since each kind returns above.
    return {};
}

} // namespace ScreenKit
