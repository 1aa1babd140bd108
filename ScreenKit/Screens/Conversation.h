#pragma once
// The chat as a scrolling column: as tall as its messages between 40 and 430 points, keeping its end
// in view as messages come and answers stream in.
#include <QScrollArea>
#include <QUuid>

class QVBoxLayout;

namespace ScreenKit {

class Assistant;
class MessageRow;

class Conversation : public QScrollArea {
    Q_OBJECT
public:
    explicit Conversation(Assistant *a, QWidget *parent = nullptr);
    static constexpr int minHeight = 40;
    static constexpr int maxHeight = 430;
    QList<MessageRow *> rows() const;
    QWidget *column() const { return m_column; }
    // A lower limit than maxHeight, for a panel that the screen leaves less room; never below
    // minHeight.
    void setCeiling(int height);
    // Gives the keyboard to the last question asked.
    void focusQuestion();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void rebuild();
    void refreshMessage(const QUuid &id);
    void numberAnswers();
    void measure();
    void scrollToEnd();
    int contentHeight(int width) const;

    Assistant *m_a;
    QWidget *m_column;
    QVBoxLayout *m_layout;
    QList<MessageRow *> m_rows;
    bool m_scrollQueued = false;
    bool m_follow = false;
    int m_ceiling = maxHeight;
};

} // namespace ScreenKit
