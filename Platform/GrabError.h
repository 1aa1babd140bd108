#pragma once
// A picture of the screen or of a window could not be taken; description() is the system's reason,
// which the tools put inside their own sentence.
#include <QString>
#include <exception>

namespace Platform {

class GrabError : public std::exception {
public:
    explicit GrabError(QString description)
        : m_description(std::move(description)) {}
    QString description() const { return m_description; }
    const char *what() const noexcept override { return "screen grab failed"; }

private:
    QString m_description;
};

} // namespace Platform
