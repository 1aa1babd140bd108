#pragma once
// The screen tool's one controller: its store, the floating panel (made on first use and kept), the
// global shortcut that opens and closes it, the keys inside it, and the answers to to-do reminders.
#include "Platform/NotificationResponse.h"
#include "ThemeKit/Windows/Floating.h"

#include <QList>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <functional>

class QScreen;
class QTimer;

namespace ScreenKit {

class Assistant;
class KeyPanel;
class PanelView;

class AppDelegate : public QObject {
    Q_OBJECT
public:
    explicit AppDelegate(QObject *parent = nullptr);
    ~AppDelegate() override;

    Assistant *a() const { return m_a; }
    KeyPanel *panel() const { return m_panel; }
    PanelView *view() const { return m_view; }
    // The y of the panel's top edge that growing and shrinking keep: where placing or the user put it.
    int topY() const { return m_topY; }

    // Launch: follows the application in front, registers the shortcut (again at every change of the
    // setting), holds its to-dos' reminders again and answers them, watches the panel's keys, and opens
    // the panel on a first run.
    void applicationDidFinishLaunching();
    // The panel is on the screen: shown and not minimised.
    bool isPanelUp() const;
    // Up, in front of the app's other windows and with the keyboard (the window manager's active one).
    bool isPanelInFront() const;
    // Closes a panel in front with the keyboard; brings one that is up but not so in front, keeping its
    // chat; else opens it with a look.
    void toggle();
    // A fresh Ask tab on the panel; looks at the screen when asked and the settings allow.
    void open(bool look = true);
    void openTodos();
    // Stops an answer, hides the panel and forgets the chat and the look.
    void hide();
    // The settings window belongs to the tool's facade, which sets what opens it.
    void showSettings();
    void setSettingsOpener(std::function<void()> opener) { m_settingsOpener = std::move(opener); }
    // A response to one of the tool's to-do reminders: "DONE" marks it done, anything else opens the
    // To-dos tab. False (and nothing done) when the identifier is none of this tool's to-dos.
    bool respond(const Platform::NotificationResponse &response);

signals:
    // The panel left the screen: hidden, or minimised.
    void panelGone();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void show();
    void place();
    // Where the panel belongs while the shell places it.
    std::optional<ThemeKit::Floating::Wanted> wanted() const;
    void grown();
    void keepTop();
    void moveOwn(QPoint to);
    void noteMove();
    void noteUserMove();
    void endDrag();
    void noteFrontApp();

    Assistant *m_a;
    QPointer<KeyPanel> m_panel;
    PanelView *m_view = nullptr;
    int m_topY = 0;
    // The panel lies where the shell put it (the user hasn't moved it since): when it grows into
    // another floating window of the app, the shell puts it clear again.
    bool m_shellPlaced = false;
    // The screen whose work area holds the panel: where it opened, or where the user took it.
    QPointer<QScreen> m_screen;
    // Where the shell itself put the panel lately; the window system reports these moves back later.
    QList<QPoint> m_ownMoves;
    // A move nobody here made is judged once the window system has reported all it had to say.
    QTimer *m_settle = nullptr;
    bool m_launched = false;
    // Windows of the app shown after the panel opened and before it first had the keyboard (the
    // hub's, at start): the window manager may activate them after the panel.
    bool m_hadKey = false;
    // The panel is to take the keyboard for the app: once it has, the smaller floating window it
    // overlaps goes in front again.
    bool m_restack = false;
    QList<QPointer<QWidget>> m_rivals;
    std::function<void()> m_settingsOpener;
};

} // namespace ScreenKit
