#pragma once
// A failure of the updater; the message is the sentence shown to the user.
#include <QString>
#include <exception>
#include <string>

namespace Halvenor {

class UpdateError : public std::exception {
public:
    explicit UpdateError(QString message);

    const QString &message() const { return m_message; }
    QString description() const { return m_message; }
    const char *what() const noexcept override { return m_utf8.c_str(); }

    bool operator==(const UpdateError &other) const { return m_message == other.m_message; }

private:
    QString m_message;
    std::string m_utf8;
};

} // namespace Halvenor
