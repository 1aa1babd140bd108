#pragma once
// The question field with its send button, which turns into a stop button while an answer is written.
#include <QWidget>

namespace ScreenKit {

class Assistant;
class CapsuleButton;
class QuestionField;

class InputBar : public QWidget {
    Q_OBJECT
public:
    explicit InputBar(Assistant *a, QWidget *parent = nullptr);
    QuestionField *field() const { return m_field; }
    CapsuleButton *button() const { return m_button; }
    // Moves the keyboard focus into the field.
    void focusField();

private:
    void refresh();

    Assistant *m_a;
    QuestionField *m_field;
    CapsuleButton *m_button;
};

} // namespace ScreenKit
