#pragma once
#include <QString>
#include <stdexcept>

namespace Platform {

// A keyring operation that did not happen. An item that simply isn't there is not an error.
class KeychainError : public std::runtime_error {
public:
    enum class Kind {
        Unavailable, // no Secret Service on the session bus, or no session bus at all
        Denied,      // the keyring is locked and stayed locked, or access was refused
        Failed,      // the service answered with an error, or the call was made where it can't wait
        TimedOut,    // no answer within a blocking call's time-out (an unlock prompt left open)
    };

    KeychainError(Kind kind, const QString &detail);

    Kind kind() const { return m_kind; }
    // What the keyring said, for logs and tests; not shown to the user.
    QString detail() const { return m_detail; }
    // The sentence to show.
    QString description() const;

private:
    Kind m_kind;
    QString m_detail;
};

} // namespace Platform
