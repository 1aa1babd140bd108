#pragma once
#include <QByteArray>
#include <QString>
#include <exception>

namespace EmailKit {

// The one error of the mail transport. description() is the sentence the card or the
// settings window shows.
class MailError : public std::exception {
public:
    enum class Kind { connect, auth, server, notSetUp, timeout, closed };

    static MailError connect(const QString &host);
    // who: the provider's label.
    static MailError auth(const QString &who);
    static MailError server(const QString &text);
    // sentence: a complete sentence shown as it is.
    static MailError notSetUp(const QString &sentence);
    static MailError timeout();
    static MailError closed();

    Kind kind() const { return m_kind; }
    // What the case carries: host, label, server text or sentence; empty for timeout and closed.
    const QString &text() const { return m_text; }
    QString description() const;
    const char *what() const noexcept override { return m_what.constData(); }

    bool operator==(const MailError &other) const { return m_kind == other.m_kind && m_text == other.m_text; }

private:
    MailError(Kind kind, QString text);

    Kind m_kind;
    QString m_text;
    QByteArray m_what;
};

} // namespace EmailKit
