/*
 * Fills the shared link's function slots with lambdas that forward to the tool, and gives the tool
 * two callbacks that lead back through the same link to the hub's hooks. The lambdas capture
 * nothing, so no object has to outlive the wiring. main() runs this before it builds and launches
 * the hub delegate.
 */
#include "main/Main/ScreenToolWiring.h"

#include "ScreenKit/App/AppDelegate.h"
#include "ScreenKit/App/GlintaraTool.h"
#include "ScreenKit/App/KeyPanel.h"
#include "main/Hub/ScreenToolLink.h"

namespace Halvenor {

void wireScreenTool() {
    namespace Tool = ScreenKit::GlintaraTool;
    ScreenToolLink &link = ScreenToolLink::shared();
    link.start = [] { Tool::start(); };
    link.open = [] { Tool::open(); };
    link.openTodos = [] { Tool::openTodos(); };
    link.openSettings = [] { Tool::openSettings(); };
    link.setMenuBarVisible = [](bool visible) { Tool::setMenuBarVisible(visible); };
    link.menu = [](QWidget *parent) { return Tool::menu(parent); };
    // An absent label becomes an empty string, so callers of the link can't tell "none" from
    // "empty".
    link.shortcutLabel = [] { return Tool::shortcutLabel().value_or(QString()); };
    link.shortcutUnavailable = [] { return Tool::shortcutUnavailable().value_or(QString()); };
    link.watchShortcut = [](QObject *context, std::function<void()> changed) {
        Tool::watchShortcut(context, std::move(changed));
    };
    link.isRunning = [] { return Tool::isRunning(); };
    link.handleResponse = [](const Platform::NotificationResponse &response) {
        if (ScreenKit::AppDelegate *tool = Tool::notifications()) tool->respond(response);
    };
    // The hub sets its hooks on the link after this; the tool reads them when called.
    Tool::openHub = [] {
        // While no hook is set, the tool's request does nothing.
        if (const auto &hook = ScreenToolLink::shared().openHub) hook();
    };
    Tool::checkForUpdates = [] {
        if (const auto &hook = ScreenToolLink::shared().checkForUpdates) hook();
    };
}

} // namespace Halvenor
