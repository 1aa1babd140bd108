#pragma once
// The app's start-up and the owner of the hub window. The window is made only when first shown
// and dropped when closed, since the app mostly lives in the tray; the order of the start-up
// matters (the hub's notification routing goes in after the tools, which may set up their own).
#include "main/Hub/HubPage.h"
#include "main/Hub/HubWindow.h"

#include <QObject>
#include <QPointer>
#include <optional>

class QMainWindow;

namespace Halvenor {

class Hub;
class HubMenuBar;
class HubRouter;
class HubWindow;
class SingleInstance;

class HubDelegate : public QObject {
    Q_OBJECT
public:
    explicit HubDelegate(QObject *parent = nullptr);
    ~HubDelegate() override;

    // The launch. An exit status when the process should end now (a self-test ran, or another
    // copy already runs); nullopt when the app goes on running.
    std::optional<int> launch();

    // Shows the hub window on a page, building the window when it is not open; the app's floating
    // windows give way to it unless it is the one the launch shows.
    void show(HubPage page, bool atLaunch = false);

    Hub &hub() const { return m_hub; }
    HubWindow *window() const { return m_window; }
    HubMenuBar *menuBar() const { return m_menuBar; }
    HubRouter *router() const { return m_router; }

    // Once per user, when old separate copies of the mail or screen tool still run.
    void offerToQuitOldApps();

private:
    void installMainMenu(QMainWindow *window);
    void about();

    Hub &m_hub;
    QPointer<HubWindow> m_window;
    HubMenuBar *m_menuBar = nullptr;
    SingleInstance *m_instance = nullptr;
    HubRouter *m_router = nullptr;
};

} // namespace Halvenor
