#pragma once
#include <QString>
#include <stdexcept>

namespace Platform {

// A notification that could not be shown.
class NotificationError : public std::runtime_error {
public:
    enum class Kind {
        NoService, // no session bus, or nobody serves org.freedesktop.Notifications on it
        Failed,    // the notification server answered with an error, or not in time
    };

    NotificationError(Kind kind, const QString &detail);

    Kind kind() const { return m_kind; }
    QString detail() const { return m_detail; }
    QString description() const;

private:
    Kind m_kind;
    QString m_detail;
};

} // namespace Platform
