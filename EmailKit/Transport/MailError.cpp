#include "EmailKit/Transport/MailError.h"

#include <utility>

namespace EmailKit {

MailError::MailError(Kind kind, QString text)
    : m_kind(kind)
    , m_text(std::move(text)) {
    m_what = description().toUtf8();
}

MailError MailError::connect(const QString &host) {
    return MailError(Kind::connect, host);
}

MailError MailError::auth(const QString &who) {
    return MailError(Kind::auth, who);
}

MailError MailError::server(const QString &text) {
    return MailError(Kind::server, text);
}

MailError MailError::notSetUp(const QString &sentence) {
    return MailError(Kind::notSetUp, sentence);
}

MailError MailError::timeout() {
    return MailError(Kind::timeout, QString());
}

MailError MailError::closed() {
    return MailError(Kind::closed, QString());
}

QString MailError::description() const {
    switch (m_kind) {
    case Kind::connect:
        return QStringLiteral("Couldn’t connect to ") + m_text +
               QStringLiteral(". Check your internet connection.");
    case Kind::auth:
        return m_text + QStringLiteral(" didn’t accept that email and app password. Double-check both (the "
                                       "app password is the 16-letter one you made, not your normal "
                                       "password).");
    case Kind::server:
        return QStringLiteral("The email server said: ") + m_text;
    case Kind::notSetUp:
        return m_text;
    case Kind::timeout:
        return QStringLiteral("The email server took too long to answer. Try again in a minute.");
    case Kind::closed:
        return QStringLiteral("The email server closed the connection.");
    }
    return QString();
}

} // namespace EmailKit
