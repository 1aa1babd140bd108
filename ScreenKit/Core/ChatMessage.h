#pragma once
#include <QString>
#include <QUuid>
#include <optional>

namespace ScreenKit {

// One bubble of the conversation.
struct ChatMessage {
    enum class Role { user, assistant };

    ChatMessage(Role role, QString text, std::optional<QString> label = std::nullopt, bool done = false,
                bool failed = false, bool offerTodos = false);

    QUuid id; // new for every message made
    Role role;
    QString text;                 // the question, or the answer as far as it has arrived
    std::optional<QString> label; // the quick action's title for a question it sent
    bool done = false;            // the answer has its final text
    bool failed = false;          // the final text is a failure or stop notice
    bool offerTodos = false;      // the screens offer to turn this answer into to-dos

    bool operator==(const ChatMessage &) const = default;
};

} // namespace ScreenKit
