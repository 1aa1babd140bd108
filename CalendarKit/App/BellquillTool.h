#pragma once
// The school-day tool's facade: the only way in for the hub, and, through three hooks, the only way
// back into it. It owns the tool's one store, starts the live parts once (class bar, countdown
// title, homework reminders), switches the tool's presence in the tray, hands out the tool's menu
// and answers for the tool's notifications. Main thread only.
//
// The hub: runTests() first at every launch (quit when it answers true, with testExitStatus());
// then set the hooks; then start() when the tool's switch is on.
#include <QString>
#include <functional>

class QMenu;
class QWidget;

namespace CalendarKit {

class CalendarMenuBar;
class CalendarStore;
class OverlayBar;

namespace BellquillTool {

// Hook: show the hub window on the tool's page.
extern std::function<void()> openHub;
// Hook: run the app's manual update check.
extern std::function<void()> checkForUpdates;
// Hook: put this countdown title on the hub's tray item ("" = the icon alone).
extern std::function<void(const QString &)> titleChanged;

// The tool's one store, created (and its data file read) on first use. In test and snapshot modes
// (the platform sandbox on) it never saves.
CalendarStore &store();
// The class bar's controller once started.
OverlayBar *overlay();
// The countdown controller once started (the hub has no use for it).
CalendarMenuBar *menuBarController();
// Whether the tool's presence in the tray is switched on (initially true).
bool menuBarShown();

bool isShown();
bool isRunning();
bool isSetUp();

// Starts the class bar, the countdown title (delivering the first one at once) and the homework
// reminders. Later calls do nothing.
void start();
// Off: empty title, no class bar, no countdown timer. On: the title at once, the timer re-armed.
void setMenuBarVisible(bool on);

// A new menu of the tool's entries for the hub's menu (empty before start()); the caller owns it.
QMenu *menu(QWidget *parent = nullptr);
// The tool's main view for the hub window's school page, over the one store; the caller owns it.
QWidget *mainView(QWidget *parent = nullptr);
// The tool's card for the hub's pop-up; its buttons call `close`, switch the tab and open the hub.
QWidget *miniView(std::function<void()> close, QWidget *parent = nullptr);
// The Homework or the Today tab, without opening the hub.
void show(bool homework);

// Whether a notification identifier is one of the tool's homework reminders.
bool ownsNotification(const QString &id);
// A homework reminder was opened: the Homework tab in the hub.
void openedNotification();

// Runs the self-test mode the environment asks for; true when one ran. Every mode runs sandboxed.
bool runTests();
// After runTests() ran a mode: 1 when it reported a failure, else 0.
int testExitStatus();

} // namespace BellquillTool
} // namespace CalendarKit
