#pragma once
// The root of the floating panel: top bar, then the To-dos list or the Ask tab (welcome card, screen
// strip, quick actions and found items or the hint, the AI notice, or the conversation; the question
// field and the footer). 600 points wide, as tall as its content, rounded, with a hairline border.
#include <QWidget>
#include <functional>

class QVBoxLayout;

namespace ScreenKit {

class ActionGrid;
class Assistant;
class Conversation;
class Footer;
class FoundRow;
class InputBar;
class Notice;
class ScreenStrip;
class TextLine;
class TopBar;
class WelcomeCard;

class PanelView : public QWidget {
    Q_OBJECT
public:
    static constexpr int panelWidth = 600;

    PanelView(Assistant *a, std::function<void()> close = {}, std::function<void()> openSettings = {},
              QWidget *parent = nullptr);
    // The to-do list that the To-dos tab shows.
    void setTodoList(QWidget *list);
    // The most height the panel may take (what the screen's work area leaves): the conversation
    // scrolls sooner rather than let the panel outgrow it.
    void setRoom(int height);
    int room() const { return m_room; }

    TopBar *topBar() const { return m_topBar; }
    WelcomeCard *welcomeCard() const { return m_welcome; }
    ScreenStrip *screenStrip() const { return m_strip; }
    ActionGrid *actionGrid() const { return m_grid; }
    FoundRow *foundRow() const { return m_found; }
    TextLine *hint() const { return m_hint; }
    Notice *aiNotice() const { return m_aiNotice; }
    Conversation *conversation() const { return m_conversation; }
    InputBar *inputBar() const { return m_input; }
    Footer *footer() const { return m_footer; }

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void arrange();
    void fit();
    template <class T> void drop(T *&widget);

    Assistant *m_a;
    TopBar *m_topBar;
    QWidget *m_todos;
    QWidget *m_ask;
    QVBoxLayout *m_column;
    WelcomeCard *m_welcome = nullptr;
    ScreenStrip *m_strip;
    ActionGrid *m_grid = nullptr;
    FoundRow *m_found = nullptr;
    TextLine *m_hint = nullptr;
    Notice *m_aiNotice = nullptr;
    Conversation *m_conversation = nullptr;
    InputBar *m_input;
    Footer *m_footer;
    int m_room = QWIDGETSIZE_MAX;
    bool m_fitQueued = false;
};

} // namespace ScreenKit
