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
    // An answer the model wrote; a failure notice is none (it has no buttons to name).
    bool isAnswer() const { return m_m.role == ChatMessage::Role::assistant && !m_m.failed; }
    bool isQuestion() const { return m_m.role == ChatMessage::Role::user; }
    // Shows the message's new text and flags; copied and added stay.
    void set(const ChatMessage &m);
    // The answer's place among the chat's answers (from 1): a screen reader hears which answer its
    // Copy and Add buttons act on.
    void setNumber(int number);
    // The message as a screen reader reads it, whole: "You asked: …", "Answer 1: …".
    QString reading() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void build();
    void buildAnswer();
    void nameButtons();
    void nameSelf();

    Assistant *m_a;
    ChatMessage m_m;
    bool m_copied = false;
    std::optional<int> m_added;
    int m_number = 1;
    QWidget *m_body = nullptr;
    QVBoxLayout *m_layout;
};

} // namespace ScreenKit
