#pragma once
// The mail tool's facade: the only way in for the hub. It makes and starts the tool's one shell on
// first use and forwards every request to it. Main thread only.
//
// The hub sets the two hooks once, before it starts the tool; the tool has no tray item of its own
// (the hub's tray item carries its menu and its mini view).
#include <QString>
#include <functional>

class QMenu;
class QWidget;

namespace EmailKit {

class AppDelegate;

namespace InkwrenTool {

// Hook: the app's manual update check (nothing in the mail tool calls it).
extern std::function<void()> checkForUpdates;
// Hook: the hub window on its mail page (the mini view's "Open in Halvenor").
extern std::function<void()> openHub;

// Makes the shell and launches it, once per process; later calls do nothing. The shell is kept
// before its launch runs, so a call made during the launch finds it.
void start();
// The shell once started, else null.
AppDelegate *shell();

// Each starts the tool when needed, then:
void showSummary();   // the card, on whatever side it was left
void replyOnScreen(); // the card on its "On screen" side, reading the screen
void checkNow();      // the daily-summary side and a digest run now
void openSort();      // the sort-and-clean window; one already open comes forward as it is
void openSettings();  // the settings window

// The tool has no tray item of its own: nothing changes, and the tool is not started.
void setMenuBarVisible(bool visible);
// The open items of the stored digest, whatever its day; 0 (without starting) before start().
int openCount();
// The mini view for the hub's pop-up (starts the tool). Its buttons call `close` first, except
// "Check Now", which keeps the pop-up open to show the progress. The caller owns it.
QWidget *miniView(std::function<void()> close, QWidget *parent = nullptr);
// A new menu of the tool's entries; the caller owns it.
QMenu *menu(QWidget *parent = nullptr);

} // namespace InkwrenTool
} // namespace EmailKit
