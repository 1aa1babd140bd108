#pragma once
// The screen tool's facade: the only way in for the hub. It makes and launches the tool's one
// controller on first use, keeps it for the life of the process and forwards every request to it.
// Every entry that opens something starts the tool first, whatever the hub's switch says. Main
// thread only.
#include <QString>
#include <functional>
#include <optional>

class QMenu;
class QObject;
class QWidget;

namespace ScreenKit {

class AppDelegate;

namespace GlintaraTool {

// Hook: the app's manual update check (nothing in the screen tool calls it).
extern std::function<void()> checkForUpdates;
// Hook: the hub window on its screen-tool page (nothing in the screen tool calls it).
extern std::function<void()> openHub;

// True from the first start on, also while that launch runs.
bool isRunning();
// Makes the controller and launches it, once per process; later calls do nothing.
void start();
// The panel on the Ask tab with a fresh chat, looking at the screen unless the look setting is off.
void open();
// The same without a look.
void askWithoutScreen();
// The panel on the To-dos tab.
void openTodos();
// The settings window, made once and brought to the front.
void openSettings();
// The tool has no tray item of its own: nothing changes and nothing is remembered.
void setMenuBarVisible(bool visible);
// The global shortcut's label; nullopt when it is off. Read from the data file until the tool runs.
std::optional<QString> shortcutLabel();
// The sentence to show instead of offering the shortcut, when the running tool could not register
// it (the desktop or another app owns the keys); nullopt otherwise, also before the tool runs.
std::optional<QString> shortcutUnavailable();
// Calls `changed` whenever that may have changed, while `context` lives.
void watchShortcut(QObject *context, std::function<void()> changed);
// A new menu of the tool's entries; building it starts nothing. The caller owns it.
QMenu *menu(QWidget *parent = nullptr);
// An answer is being written.
bool isBusy();
// The controller that answers the to-do reminders' responses; null until the tool runs.
AppDelegate *notifications();

} // namespace GlintaraTool
} // namespace ScreenKit
