#pragma once
// The mail tool's controller: it owns the store, the on-screen reply object (whose tab chooses the
// card's side), the floating card, the settings and sort windows and the once-a-minute tick towards
// the daily digest, and starts the tool. The facade InkwrenTool makes the one shell of the process
// and calls launch(); the rest of the program reaches it only through the facade. Main thread only.
#include "EmailKit/App/KeyPanel.h"
#include "EmailKit/Digest/ScreenHelper.h"
#include "ThemeKit/Windows/Floating.h"

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>

class QTimer;
class QWidget;

namespace Platform {
class FrontAppWatcher;
}

namespace EmailKit {

class CardView;
class Mailroom;

class AppDelegate : public QObject {
    Q_OBJECT
public:
    // The user-defaults flag set when the welcome card showed on a first start without accounts.
    static constexpr const char *welcomedKey = "iwWelcomed";
    // Distance of the card from the bottom-right corner of the screen's available area.
    static constexpr int cornerGap = 20;
    static constexpr int tickMs = 60 * 1000;

    // Makes the store (reading its data file); nothing else yet.
    explicit AppDelegate(QObject *parent = nullptr);
    ~AppDelegate() override;

    // The start: a test or snapshot mode when the environment asks for one (then the program
    // ends), else following the application in front, the card hook, the tick and the launch
    // card.
    void launch();
    // Whether the launch handed the run to a test or snapshot mode (the program is ending).
    bool ranTestMode() const { return m_ranTestMode; }

    // Builds the card on first use, puts it at the bottom right and brings it up with the keyboard,
    // except while the tray pop-up has it: then beside the pop-up, which keeps it. Either way the
    // card says again where the student is and what the mail is.
    void showCard();
    // The daily-summary side, the card, and a digest run now that shows the card at its end.
    void menuCheck();
    // The settings window, reused while open.
    void showSettings();
    // A new sort-and-clean window, replacing any open one.
    void showSort();

    Mailroom &room() const { return *m_room; }
    // The on-screen reply: its tab chooses the card's side; made on first use.
    ScreenHelper &screen();
    KeyPanel *panel() const { return m_panel; }
    CardView *card() const;
    QWidget *settingsWindow() const { return m_settingsWindow; }
    QWidget *sortWindow() const { return m_sortWindow; }
    QTimer *timer() const { return m_timer; }
    Platform::FrontAppWatcher *frontAppWatcher() const { return m_front; }

    // How the shell ends the program after a test mode ran (default: the application quits once
    // its event loop runs). Tests replace it.
    static std::function<void()> &terminate();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // True when a mode took over.
    bool runTestModes();
    // Beside the tray pop-up when the card came up there, else in the corner.
    void place();
    void placeInCorner();
    // The bottom right corner of the work area, while the card isn't beside the tray pop-up.
    std::optional<ThemeKit::Floating::Wanted> wantedCorner() const;
    // Arranges that the window's content is released and `done` runs one event-loop turn after it
    // closes.
    void freeOnClose(QWidget *window, std::function<void()> done);

    std::unique_ptr<Mailroom> m_room;
    ScreenHelper *m_screen = nullptr;
    QPointer<KeyPanel> m_panel;
    // The tray pop-up the card came up beside, watched while it moves and grows.
    QPointer<QWidget> m_popup;
    bool m_besidePopup = false;
    // A move asked for while the card was minimised, made once it is back.
    bool m_placeWhenBack = false;
    QPointer<QWidget> m_settingsWindow;
    QPointer<QWidget> m_sortWindow;
    QTimer *m_timer = nullptr;
    Platform::FrontAppWatcher *m_front = nullptr;
    bool m_ranTestMode = false;
};

} // namespace EmailKit
