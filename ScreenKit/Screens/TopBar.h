#pragma once
// The panel's top bar and drag handle: brand mark, Ask and To-dos tabs, new chat, settings and close.
#include "ScreenKit/Screens/DragArea.h"

#include <functional>

namespace ScreenKit {

class Assistant;
class IconButton;
class TabButton;

class TopBar : public DragArea {
    Q_OBJECT
public:
    TopBar(Assistant *a, std::function<void()> close, std::function<void()> openSettings,
           QWidget *parent = nullptr);
    TabButton *askTab() const { return m_ask; }
    TabButton *todosTab() const { return m_todos; }
    IconButton *newChat() const { return m_newChat; }
    IconButton *settings() const { return m_settings; }
    IconButton *closeButton() const { return m_close; }

private:
    void refresh();

    Assistant *m_a;
    TabButton *m_ask;
    TabButton *m_todos;
    IconButton *m_newChat;
    IconButton *m_settings;
    IconButton *m_close;
};

} // namespace ScreenKit
