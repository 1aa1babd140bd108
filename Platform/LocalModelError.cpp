/*
 * Keeps a UTF-8 copy of the message so that what() can return a pointer that lives as long as the
 * error.
 */
#include "Platform/LocalModelError.h"

namespace Platform {

LocalModelError::LocalModelError(Kind kind, QString message)
    : m_kind(kind)
    , m_message(std::move(message))
    , m_what(m_message.toUtf8()) {}

} // namespace Platform
