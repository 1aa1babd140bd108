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
    // The room the panel leaves it. Where that is less than its box (as tall as its messages, up to
    // maxHeight), it is laid out whole, without a scroll bar of its own, and scrolls with the panel.
    void setCeiling(int height);
    // Gives the keyboard to the last question asked.
    void focusQuestion();
    bool isWhole() const { return m_whole; }
    // Whether it keeps its end in view as it grows (until the user scrolls).
    bool following() const { return m_follow; }
    void stopFollowing() { m_follow = false; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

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
    bool m_whole = false;
};

} // namespace ScreenKit
