#pragma once
// One message of the chat: the user's question as a bubble on the right, or the answer behind the
// brand dot (thinking line, failure notice or text) with Copy and, when offered, Add to my to-dos.
#include "ScreenKit/Core/ChatMessage.h"

#include <QWidget>
#include <optional>

class QHBoxLayout;
class QVBoxLayout;

namespace ScreenKit {

class Assistant;
class SmallButton;

class MessageRow : public QWidget {
    Q_OBJECT
public:
    MessageRow(Assistant *a, const ChatMessage &m, QWidget *parent = nullptr);
    QUuid id() const { return m_m.id; }
    // Shows the message's new text and flags; copied and added stay.
    void set(const ChatMessage &m);

private:
    void build();
    void buildAnswer();

    Assistant *m_a;
    ChatMessage m_m;
    bool m_copied = false;
    std::optional<int> m_added;
    QWidget *m_body = nullptr;
    QVBoxLayout *m_layout;
};

} // namespace ScreenKit
