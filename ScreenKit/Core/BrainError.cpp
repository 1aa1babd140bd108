/*
 * Keeps the message twice, as text and as UTF-8, so what() can return a pointer that lasts as long
 * as the exception.
 */
#include "ScreenKit/Core/BrainError.h"

namespace ScreenKit {

// m_what reads the member because the parameter has been moved from, so m_message must stay
// declared first.
BrainError::BrainError(QString message)
    : m_message(std::move(message))
    , m_what(m_message.toUtf8()) {}

} // namespace ScreenKit
