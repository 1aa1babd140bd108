#include "EmailKit/Transport/OutlookAuthError.h"

namespace EmailKit {

OutlookAuthError::OutlookAuthError(Kind kind, QString text)
    : m_kind(kind)
    , m_text(std::move(text)) {
    m_what = description().toUtf8();
}

OutlookAuthError OutlookAuthError::network(const QString &text) {
    return OutlookAuthError(Kind::network, text);
}

OutlookAuthError OutlookAuthError::timedOut() {
    return OutlookAuthError(Kind::network, QStringLiteral("The request timed out."));
}

OutlookAuthError OutlookAuthError::notJson(const QString &text) {
    return OutlookAuthError(Kind::notJson, text);
}

QString OutlookAuthError::description() const {
    if (m_kind == Kind::notJson)
        return QStringLiteral("The data couldn’t be read because it isn’t in the correct format.");
    return QStringLiteral("Couldn’t reach Microsoft sign-in: ") + m_text;
}

} // namespace EmailKit
