/*
 * Builds the errors of a web request, each through a named factory that picks the kind, and turns
 * the kind into a sentence. Only an insecure address and a transport failure carry text of their
 * own.
 */
#include "Platform/NetworkError.h"

namespace Platform {

NetworkError::NetworkError(Kind kind, QString text)
    : m_kind(kind)
    , m_text(std::move(text)) {
    // Kept as bytes so that what() can return a pointer that lives as long as the error;
    // description() needs kind and text set first.
    m_what = description().toUtf8();
}

NetworkError NetworkError::timedOut() {
    return NetworkError(Kind::timedOut, {});
}

NetworkError NetworkError::brokeOff() {
    return NetworkError(Kind::brokeOff, {});
}

NetworkError NetworkError::cancelled() {
    return NetworkError(Kind::cancelled, {});
}

NetworkError NetworkError::insecure(const QString &address) {
    return NetworkError(Kind::insecure, address);
}

NetworkError NetworkError::failed(const QString &text) {
    return NetworkError(Kind::failed, text);
}

QString NetworkError::description() const {
    switch (m_kind) {
    case Kind::timedOut:
        return QStringLiteral("The request timed out.");
    case Kind::brokeOff:
        return QStringLiteral("The answer broke off.");
    case Kind::cancelled:
        return QStringLiteral("cancelled");
    case Kind::insecure:
        return QStringLiteral("Only https addresses, or http on this computer, can be used: ") + m_text;
    case Kind::failed:
        break;
    }
    return m_text;
}

} // namespace Platform
