#pragma once
#include <QByteArray>
#include <QString>
#include <exception>

namespace EmailKit {

// A token refresh that got no usable answer: the identity platform couldn't be reached, or what it
// sent wasn't JSON. An answer that is an OAuth error is MailError::notSetUp instead.
class OutlookAuthError : public std::exception {
public:
    enum class Kind { network, notJson };

    // text: what the network layer said (shown after a short lead-in).
    static OutlookAuthError network(const QString &text);
    static OutlookAuthError timedOut();
    // text: what the JSON parser said (kept for logs and tests, not shown).
    static OutlookAuthError notJson(const QString &text);

    Kind kind() const { return m_kind; }
    const QString &text() const { return m_text; }
    QString description() const;
    const char *what() const noexcept override { return m_what.constData(); }

private:
    OutlookAuthError(Kind kind, QString text);

    Kind m_kind;
    QString m_text;
    QByteArray m_what;
};

} // namespace EmailKit
