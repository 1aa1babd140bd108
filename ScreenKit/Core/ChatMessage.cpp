/*
 * Gives each message a fresh random id, so two messages with equal text still compare unequal.
 */
#include "ScreenKit/Core/ChatMessage.h"

namespace ScreenKit {

ChatMessage::ChatMessage(Role role, QString text, std::optional<QString> label, bool done, bool failed,
                         bool offerTodos)
    : id(QUuid::createUuid())
    , role(role)
    , text(std::move(text))
    , label(std::move(label))
    , done(done)
    , failed(failed)
    , offerTodos(offerTodos) {}

} // namespace ScreenKit
