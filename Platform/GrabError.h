#pragma once
// A picture of the screen could not be taken. description() is the system's reason for a failed grab,
// which the tools put inside their own sentence; the other kinds carry no text of their own.
#include <QString>
#include <exception>

namespace Platform {

class GrabError : public std::exception {
public:
    enum class Kind {
        Failed,   // the server gave no picture
        NoAccess, // not allowed to see the screen, or the session's windows can't be listed
        NoDisplay // no screen to take
    };
    explicit GrabError(QString description)
        : m_description(std::move(description)) {}
    GrabError(Kind kind)
        : m_kind(kind) {}
    Kind kind() const { return m_kind; }
    QString description() const { return m_description; }
    const char *what() const noexcept override { return "screen grab failed"; }

private:
    Kind m_kind = Kind::Failed;
    QString m_description;
};

} // namespace Platform
