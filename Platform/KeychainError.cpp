/*
 * Turns each kind of keyring failure into the sentence a user sees; the raw detail also goes, as
 * UTF-8, to the base class for what().
 */
#include "Platform/KeychainError.h"

namespace Platform {

KeychainError::KeychainError(Kind kind, const QString &detail)
    : std::runtime_error(detail.toStdString())
    , m_kind(kind)
    , m_detail(detail) {}

QString KeychainError::description() const {
    switch (m_kind) {
    case Kind::Unavailable:
        return QStringLiteral("Your keyring isn’t available. Log in to a desktop session with a keyring "
                              "(such as GNOME Keyring or KWallet) and try again.");
    case Kind::Denied:
        return QStringLiteral("Your keyring didn’t allow that. Unlock it and try again.");
    case Kind::TimedOut:
        return QStringLiteral("Your keyring didn’t answer in time. If it asked for your password, unlock "
                              "it and try again.");
    // Failed leaves the switch for the last sentence, the one text that includes m_detail, because
    // no general advice fits it.
    case Kind::Failed:
        break;
    }
    return QStringLiteral("Your keyring couldn’t save or read that: %1").arg(m_detail);
}

} // namespace Platform
