/*
 * Keeps a UTF-8 copy, so the pointer from what() stays valid while the error lives.
 */
#include "main/Updater/UpdateError.h"

namespace Halvenor {

UpdateError::UpdateError(QString message)
    : m_message(std::move(message))
    , m_utf8(m_message.toStdString()) {}

} // namespace Halvenor
