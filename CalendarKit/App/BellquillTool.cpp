#include "CalendarKit/App/BellquillTool.h"

#include "CalendarKit/App/FacadeViews.h"
#include "CalendarKit/MenuBar/CalendarMenuBar.h"
#include "CalendarKit/Screens/OverlayBar.h"
#include "CalendarKit/SelfTest/CalendarTests.h"
#include "CalendarKit/Store/CalendarStore.h"
#include "CalendarKit/Store/ReminderService.h"
#include "CalendarKit/Store/Reminders.h"
#include "Platform/Sandbox.h"

#include <QMenu>

// The calendar feed syncs from start() once it is part of the build.
#include "CalendarKit/CalendarFeed/CalendarFeed.h"

namespace CalendarKit::BellquillTool {

std::function<void()> openHub = [] {};
std::function<void()> checkForUpdates = [] {};
std::function<void(const QString &)> titleChanged = [](const QString &) {};

namespace {
// Live until the process ends, like the store.
OverlayBar *g_overlay = nullptr;
CalendarMenuBar *g_menuBar = nullptr;
bool g_menuBarShown = true;
int g_testExitStatus = 0;
} // namespace

CalendarStore &store() {
    // One-time initialisation; never destroyed, so nothing outlives the application object in it.
    static CalendarStore *const instance = new CalendarStore(
        Platform::Sandbox::isOn() ? CalendarStore::Persistence::scratch : CalendarStore::Persistence::saves);
    return *instance;
}

OverlayBar *overlay() {
    return g_overlay;
}

CalendarMenuBar *menuBarController() {
    return g_menuBar;
}

bool menuBarShown() {
    return g_menuBarShown;
}

bool isShown() {
    return isRunning() && g_menuBarShown;
}

bool isRunning() {
    return g_menuBar != nullptr;
}

bool isSetUp() {
    return store().data().setup.has_value();
}

void start() {
    if (g_menuBar) return;
    CalendarStore &s = store();
    g_overlay = new OverlayBar(s);
    auto *controller = new CalendarMenuBar(s);
    // The hook is read at each title, so one set after start() still gets the next.
    controller->onTitle = [](const QString &title) {
        if (titleChanged) titleChanged(title);
    };
    controller->start();
    g_menuBar = controller;
    if (!Reminders::backend()) Reminders::setBackend(&ReminderService::shared());
    // Nothing pending survives the process: put this run's reminders in place.
    Reminders::schedule(s.data());
    CalendarFeed::shared().start(&s);
}

void setMenuBarVisible(bool on) {
    g_menuBarShown = on;
    if (g_menuBar) g_menuBar->setVisible(on);
    if (g_overlay) g_overlay->update();
}

QMenu *menu(QWidget *parent) {
    return g_menuBar ? g_menuBar->buildMenu(parent) : new QMenu(parent);
}

QWidget *mainView(QWidget *parent) {
    return FacadeViews::mainView(store(), parent);
}

QWidget *miniView(std::function<void()> close, QWidget *parent) {
    // The hook is read when a button is pressed, not when the view is made.
    return FacadeViews::miniView(
        store(), std::move(close),
        [] {
            if (openHub) openHub();
        },
        parent);
}

void show(bool homework) {
    store().setTab(homework ? CalTab::homework : CalTab::today);
}

bool ownsNotification(const QString &id) {
    return id.startsWith(Reminders::prefix);
}

void openedNotification() {
    store().setTab(CalTab::homework);
    if (openHub) openHub();
}

bool runTests() {
    // Before the store exists: a mode must neither save the user's data nor reach desktop services.
    Platform::Sandbox::enableForTestModes();
    const CalendarTests::Outcome outcome = CalendarTests::run(store());
    g_testExitStatus = outcome.failed ? 1 : 0;
    return outcome.ran;
}

int testExitStatus() {
    return g_testExitStatus;
}

} // namespace CalendarKit::BellquillTool
