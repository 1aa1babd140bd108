#pragma once
// The hub's way into the screen tool. The tool's facade fills these in when it is built into the
// app; until then (or in a build without it) every call is a no-op and `shortcutLabel` gives
// nothing. The hub sets the two hooks (`openHub`, `checkForUpdates`) before it starts the tool.
#include "Platform/NotificationResponse.h"
#include "main/Hub/HubPage.h"

#include <QString>
#include <functional>

class QMenu;
class QWidget;

namespace Halvenor {

struct ScreenToolLink {
    static ScreenToolLink &shared();

    // Filled by the facade.
    std::function<void()> start;
    std::function<void()> open;
    std::function<void()> openTodos;
    std::function<void()> openSettings;
    std::function<void(bool)> setMenuBarVisible;
    std::function<QMenu *(QWidget *)> menu;
    // The shortcut as shown on a key cap ("Alt Space"); empty when the shortcut is off.
    std::function<QString()> shortcutLabel;
    // What to say instead of offering the shortcut when the tool could not register it; empty when
    // it works (or the tool hasn't run yet). `watchShortcut` calls back on every change while the
    // context object lives.
    std::function<QString()> shortcutUnavailable;
    std::function<void(QObject *, std::function<void()>)> watchShortcut;
    // Whether the tool has been started in this run.
    std::function<bool()> isRunning;
    // The tool's own handling of a notification response (a to-do's Mark Done, or open the to-dos).
    std::function<void(const Platform::NotificationResponse &)> handleResponse;

    // Set by the hub.
    std::function<void()> openHub;
    std::function<void()> checkForUpdates;

    bool present() const { return bool(start); }
    bool running() const { return isRunning && isRunning(); }
    QString shortcut() const { return shortcutLabel ? shortcutLabel() : QString(); }
    QString shortcutProblem() const { return shortcutUnavailable ? shortcutUnavailable() : QString(); }
    // The shortcut as keys to press ("Ctrl+Alt+S"); empty when it is off.
    QString keys() const;
    // A page's blurb. The screen tool's invites to press the chosen shortcut, or says where to open
    // the panel without one; while the tool could not register it, the tool's sentence stands there.
    QString blurb(HubPage page) const;
    // The screen tool page's line about its shortcut, the same way.
    QString shortcutLine() const;
};

} // namespace Halvenor
