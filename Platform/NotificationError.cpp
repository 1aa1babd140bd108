/*
 * An exception whose what() holds the raw detail, while description() gives a sentence by kind and
 * leaves the detail out when no service runs.
 */
#include "Platform/NotificationError.h"

namespace Platform {

NotificationError::NotificationError(Kind kind, const QString &detail)
    : std::runtime_error(detail.toStdString())
    , m_kind(kind)
    , m_detail(detail) {}

QString NotificationError::description() const {
    if (m_kind == Kind::NoService)
        return QStringLiteral("Notifications can’t be shown: no notification service is running.");
    return QStringLiteral("The notification couldn’t be shown: %1").arg(m_detail);
}

} // namespace Platform
