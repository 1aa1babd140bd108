#pragma once
#include <QByteArray>
#include <QString>
#include <exception>

namespace Platform {

// A request to a web service that got no usable answer: nothing answered, the answer broke off,
// the wait ran out or the caller cancelled. An answer with any HTTP status is not this error.
class NetworkError : public std::exception {
public:
    enum class Kind {
        timedOut,  // no data for as long as the request allows
        brokeOff,  // the answer ended early, or went on past the size or time any real answer takes
        cancelled, // the caller gave up on it
        insecure,  // the address would send the request in the clear to another machine
        failed,    // any other transport failure; the text is what the network layer said
    };

    static NetworkError timedOut();
    static NetworkError brokeOff();
    static NetworkError cancelled();
    static NetworkError insecure(const QString &address);
    static NetworkError failed(const QString &text);

    Kind kind() const { return m_kind; }
    // The sentence to show.
    QString description() const;
    const char *what() const noexcept override { return m_what.constData(); }

private:
    NetworkError(Kind kind, QString text);

    Kind m_kind;
    QString m_text;
    QByteArray m_what;
};

} // namespace Platform
