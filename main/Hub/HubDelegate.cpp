/*
 * Starts the app in a fixed order, then builds and shows the hub window on demand. launch() first
 * handles the modes that end early, then claims the single-instance role, and after that sets up
 * the updater, the tray item, the tools and the notification routing. The tools and the tray know
 * nothing of this class: they get functions that lead back to show(), which sets the hub's page
 * and brings the window forward. Each new window gets its own main menu.
 */
#include "main/Hub/HubDelegate.h"

#include "CalendarKit/App/BellquillTool.h"
#include "EmailKit/App/InkwrenTool.h"
#include "Platform/HideOthers.h"
#include "Platform/NotificationRouter.h"
#include "ThemeKit/Dropdown/HVNMenuItem.h"
#include "ThemeKit/HVNLogo.h"
#include "ThemeKit/Theme.h"
#include "ThemeKit/Windows/BringForward.h"
#include "main/Hub/Hub.h"
#include "main/Hub/HubMenuBar.h"
#include "main/Hub/HubPages.h"
#include "main/Hub/HubRouter.h"
#include "main/Hub/HubSnapshots.h"
#include "main/Hub/HubWindow.h"
#include "main/Hub/OldApps.h"
#include "main/Hub/ScreenToolLink.h"
#include "main/Hub/SettingsPage.h"
#include "main/Hub/SingleInstance.h"
#include "main/Hub/Site.h"
#include "main/Updater/UpdateSettings.h"
#include "main/Updater/Updater.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QTimer>
#include <malloc.h>

using namespace ThemeKit;
namespace Bellquill = CalendarKit::BellquillTool;
namespace Inkwren = EmailKit::InkwrenTool;

namespace Halvenor {

HubDelegate::HubDelegate(QObject *parent)
    : QObject(parent)
    , m_hub(Hub::shared()) {}

// The window has no parent to delete it, unlike the tray item, the router and the instance guard,
// which are children of this object. The pointer is null when the window is already gone, and
// deleting null does nothing.
HubDelegate::~HubDelegate() {
    delete m_window;
}

// The order matters throughout: the theme comes before anything is drawn, the hooks before the
// pages that read them, and the instance claim before any tool starts on the normal path.
std::optional<int> HubDelegate::launch() {
    Theme::shared().apply();
    if (Bellquill::runTests()) return Bellquill::testExitStatus();
    // Window frames, the task bar and the About box show it.
    QApplication::setWindowIcon(HVNLogo::appIcon());
    // The updater behind every "Check for Updates…" and the settings page's updates section.
    m_hub.checkForUpdates = [] { Updater::shared().checkNow(); };
    // A factory rather than a widget, because the settings page is built anew with each hub window
    // and needs a fresh section under its own parent.
    SettingsPage::updateSection = [](QWidget *parent) { return new UpdateSettings(parent); };
    // Before the one-copy check, so a snapshot run works while the app runs.
    if (qEnvironmentVariableIsSet("HVN_HUB_SNAPSHOT_DIR")) {
        HubSnapshots::run(qEnvironmentVariable("HVN_HUB_SNAPSHOT_DIR"));
        return 0;
    }
    ScreenToolLink &screen = ScreenToolLink::shared();
    // This path returns before the instance claim, so it can run beside an open copy, and it sets
    // up no tray item, router or hub window.
    if (qEnvironmentVariableIsSet("GT_SNAPSHOT_DIR") && Hub::aiToolsWork() && screen.present()) {
        // The screen tool's own start-up runs its test and snapshot modes.
        screen.start();
        return std::nullopt;
    }

    // A second copy ends here with status 0, before it has started a tool or put an icon in the
    // tray.
    m_instance = new SingleInstance(QString(), this);
    if (!m_instance->claim()) return 0;
    // The hub outlives its window, so a request that comes after the window was closed opens it on
    // the page chosen last.
    connect(m_instance, &SingleInstance::activateRequested, this, [this] { show(m_hub.page()); });

    // Set ahead of start(), so that the updater is already in manual mode when it begins.
    Updater::manualOnly = true;
    Updater::shared().start(QStringLiteral("halvenor-2"));

    // The functions made here are handed to tools that don't belong to this object and may hold
    // them longer than it lives. The guarded pointer turns null with the delegate, and a late call
    // then does nothing. opener() binds a page now and returns a function without arguments, the
    // form the tools' openHub hooks take.
    QPointer<HubDelegate> self(this);
    auto opener = [self](HubPage page) {
        return [self, page] {
            if (self) self->show(page);
        };
    };
    m_menuBar = new HubMenuBar(
        m_hub,
        [self](HubPage page) {
            if (self) self->show(page);
        },
        this);
    // Set before start(), which can build the menu at once; buildMenu() leaves out a tool whose
    // source is empty.
    m_menuBar->bellquillMenu = [](QWidget *parent) { return Bellquill::menu(parent); };
    m_menuBar->inkwrenMenu = [](QWidget *parent) { return Inkwren::menu(parent); };
    // The link's menu function is looked up at each opening, so it may be filled in later; a null
    // result makes the tray menu skip the entry.
    m_menuBar->glintaraMenu = [](QWidget *parent) -> QMenu * {
        const ScreenToolLink &link = ScreenToolLink::shared();
        return link.menu ? link.menu(parent) : nullptr;
    };
    m_menuBar->start();

    // The title and openHub hooks are in place before Bellquill::start() below, so a title it
    // reports while starting already reaches the tray.
    QPointer<HubMenuBar> item(m_menuBar);
    Bellquill::titleChanged = [item](const QString &title) {
        if (item) item->setTitle(title);
    };
    Bellquill::openHub = opener(HubPage::calendar);
    // Reads the hub's hook at the moment of the call, so replacing the hook later takes effect for
    // the tools too.
    auto checkForUpdates = [this] {
        if (m_hub.checkForUpdates) m_hub.checkForUpdates();
    };
    Bellquill::checkForUpdates = checkForUpdates;
    // These actions serve later changes of the switch. Registering them starts nothing, so a tool
    // that is already on is started directly below.
    m_hub.setToolActions(HubPage::calendar,
                         {[] { Bellquill::start(); }, [](bool on) { Bellquill::setMenuBarVisible(on); }});
    if (m_hub.isOn(HubPage::calendar)) Bellquill::start();

    m_router = new HubRouter(this);
    m_router->whatsNew = [] { Updater::shared().showWhatsNew(); };
    // Without support for these tools they get no hooks and no actions and aren't started,
    // whatever their switches say.
    if (Hub::aiToolsWork()) {
        Inkwren::openHub = opener(HubPage::email);
        Inkwren::checkForUpdates = checkForUpdates;
        screen.openHub = opener(HubPage::screen);
        screen.checkForUpdates = checkForUpdates;
        m_hub.setToolActions(HubPage::email,
                             {[] { Inkwren::start(); }, [](bool on) { Inkwren::setMenuBarVisible(on); }});
        QPointer<HubRouter> router(m_router);
        // The start function can be empty, in which case switching on just installs the routing
        // again.
        m_hub.setToolActions(HubPage::screen, {[router] {
                                                   const ScreenToolLink &link = ScreenToolLink::shared();
                                                   if (link.start) link.start();
                                                   // A late start keeps the hub's routing in charge.
                                                   if (router) router->install();
                                               },
                                               [](bool on) {
                                                   const ScreenToolLink &link = ScreenToolLink::shared();
                                                   if (link.setMenuBarVisible) link.setMenuBarVisible(on);
                                               }});
        if (m_hub.isOn(HubPage::email)) Inkwren::start();
        if (m_hub.isOn(HubPage::screen) && screen.start) screen.start();
    }
    // After the tools started, so the hub's routing replaces any a tool set up for itself.
    m_router->install();

    offerToQuitOldApps();
    show(m_hub.page(), true);
    return std::nullopt;
}

// The page is set first, so a window built here can open on it. m_window turns null when the
// window is destroyed, which is how the next call knows to build another. The heap trim waits for
// the event loop because the destroyed signal comes from inside the destructor, before the
// window's own memory is freed.
void HubDelegate::show(HubPage page, bool atLaunch) {
    m_hub.setPage(page);
    if (!m_window) {
        m_window = new HubWindow(m_hub, hubPages(m_hub));
        // The menu bar belongs to the window and goes with it, so it is installed once per window
        // rather than once per launch.
        installMainMenu(m_window);
        // The closed window's pages leave free blocks inside the heap that malloc keeps for
        // later; the app may now idle in the tray for hours, so hand them back.
        connect(m_window, &QObject::destroyed, this, [] { QTimer::singleShot(0, [] { malloc_trim(0); }); });
    }
    // The floating windows a first start brings up with the hub stand in front of it.
    ThemeKit::bringForward(m_window,
                           atLaunch ? ThemeKit::FloatingWindows::stay : ThemeKit::FloatingWindows::giveWay);
}

// The menus and their items are owned, through the menu bar, by the window, so the actions that
// hold the bare window pointer go when it does. Those that lead back to the delegate use a guarded
// pointer instead.
void HubDelegate::installMainMenu(QMainWindow *window) {
    QMenuBar *bar = window->menuBar();
    QPointer<HubDelegate> self(this);
    auto go = [self](HubPage page) {
        return [self, page] {
            if (self) self->show(page);
        };
    };

    // Alt and the underlined letter open each menu; Help keeps the desktop's usual H.
    QMenu *app = bar->addMenu(QStringLiteral("H&alvenor"));
    app->addAction(new HVNMenuItem(
        QStringLiteral("About Halvenor"),
        [self] {
            if (self) self->about();
        },
        app));
    auto *updates = new HVNMenuItem(
        QStringLiteral("Check for Updates…"),
        [self] {
            if (self && self->m_hub.checkForUpdates) self->m_hub.checkForUpdates();
        },
        app);
    // Fixed for the life of this window, so the hook has to be set before the window is built, as
    // launch() does.
    updates->setEnabled(bool(m_hub.checkForUpdates));
    app->addAction(updates);
    app->addSeparator();
    app->addAction(
        new HVNMenuItem(QStringLiteral("Settings…"), QStringLiteral(","), go(HubPage::settings), app));
    app->addSeparator();
    // Hiding keeps the window and the state of its pages. Close in the Window menu goes through
    // close(), after which the window is dropped and the next show() builds a new one.
    app->addAction(new HVNMenuItem(
        QStringLiteral("Hide Halvenor"), QStringLiteral("h"), [window] { window->hide(); }, app));
    auto *others = new HVNMenuItem(
        QStringLiteral("Hide Others"), [] { Platform::HideOthers::hide(); }, app);
    others->setShortcut(QKeySequence(QStringLiteral("Ctrl+Alt+H")));
    // Only a window manager can give iconified windows back, so none running, no entry.
    others->setEnabled(Platform::HideOthers::available());
    // Asked again at each opening, since a window manager can start or stop while this window
    // exists.
    connect(app, &QMenu::aboutToShow, others,
            [others] { others->setEnabled(Platform::HideOthers::available()); });
    app->addAction(others);
    app->addSeparator();
    app->addAction(new HVNMenuItem(
        QStringLiteral("Quit Halvenor"), QStringLiteral("q"), [] { qApp->quit(); }, app));

    // Editing commands go to whichever text field has the focus.
    QMenu *edit = bar->addMenu(QStringLiteral("&Edit"));
    // The slot is found by name at run time, so it must match the text widgets' own slots, such as
    // "selectAll" on QLineEdit and QTextEdit. With no focused widget nothing happens, and one
    // without that slot is left unchanged.
    auto toFocus = [](const char *slot) {
        return [slot] {
            if (QWidget *w = QApplication::focusWidget()) QMetaObject::invokeMethod(w, slot);
        };
    };
    edit->addAction(new HVNMenuItem(QStringLiteral("Undo"), QStringLiteral("z"), toFocus("undo"), edit));
    edit->addAction(new HVNMenuItem(QStringLiteral("Redo"), QStringLiteral("Z"), toFocus("redo"), edit));
    edit->addSeparator();
    edit->addAction(new HVNMenuItem(QStringLiteral("Cut"), QStringLiteral("x"), toFocus("cut"), edit));
    edit->addAction(new HVNMenuItem(QStringLiteral("Copy"), QStringLiteral("c"), toFocus("copy"), edit));
    edit->addAction(new HVNMenuItem(QStringLiteral("Paste"), QStringLiteral("v"), toFocus("paste"), edit));
    edit->addAction(
        new HVNMenuItem(QStringLiteral("Select All"), QStringLiteral("a"), toFocus("selectAll"), edit));

    QMenu *goMenu = bar->addMenu(QStringLiteral("&Go"));
    const QList<HubPage> pages = allHubPages();
    // The key is the place in allHubPages() counted from 1, so the first page gets "1"; reordering
    // that list changes the shortcuts as well as the entries.
    for (int i = 0; i < pages.size(); ++i) {
        goMenu->addAction(new HVNMenuItem(title(pages[i]), QString::number(i + 1), go(pages[i]), goMenu));
    }

    QMenu *win = bar->addMenu(QStringLiteral("&Window"));
    win->addAction(new HVNMenuItem(
        QStringLiteral("Minimize"), QStringLiteral("m"), [window] { window->showMinimized(); }, win));
    win->addAction(new HVNMenuItem(
        QStringLiteral("Close"), QStringLiteral("w"), [window] { window->close(); }, win));

    QMenu *help = bar->addMenu(QStringLiteral("&Help"));
    help->addAction(new HVNMenuItem(
        QStringLiteral("Halvenor Help"), [] { Site::open(Site::contact); }, help));
    help->addAction(new HVNMenuItem(
        QStringLiteral("Terms of Service"), [] { Site::open(Site::terms); }, help));
    help->addAction(new HVNMenuItem(
        QStringLiteral("Privacy Policy"), [] { Site::open(Site::privacy); }, help));
}

void HubDelegate::offerToQuitOldApps() {
    OldApps::offer();
}

void HubDelegate::about() {
    // With the hub window as parent the box stays in front of it. exec() runs its own event loop
    // and returns when the box closes, so the rest of the app keeps working meanwhile.
    QMessageBox box(m_window);
    box.setWindowTitle(QStringLiteral("About Halvenor"));
    box.setIconPixmap(QApplication::windowIcon().pixmap(64, 64));
    box.setText(QStringLiteral("Halvenor ") + Hub::version());
    box.setInformativeText(Hub::legalText());
    box.exec();
}

} // namespace Halvenor
