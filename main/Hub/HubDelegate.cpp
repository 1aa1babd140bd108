#include "main/Hub/HubDelegate.h"

#include "CalendarKit/App/BellquillTool.h"
#include "Platform/NotificationRouter.h"
#include "ThemeKit/Dropdown/HVNMenuItem.h"
#include "ThemeKit/Theme.h"
#include "main/Hub/Hub.h"
#include "main/Hub/HubMenuBar.h"
#include "main/Hub/HubWindow.h"
#include "main/Hub/SingleInstance.h"
#include "main/Hub/Site.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTextEdit>

using namespace ThemeKit;
namespace Bellquill = CalendarKit::BellquillTool;

namespace Halvenor {

HubDelegate::HubDelegate(QObject *parent)
    : QObject(parent)
    , m_hub(Hub::shared()) {}

HubDelegate::~HubDelegate() {
    delete m_window;
}

std::optional<int> HubDelegate::launch() {
    Theme::shared().apply();
    if (Bellquill::runTests()) return Bellquill::testExitStatus();

    m_instance = new SingleInstance(QString(), this);
    if (!m_instance->claim()) return 0;
    connect(m_instance, &SingleInstance::activateRequested, this, [this] { show(m_hub.page()); });

    QPointer<HubDelegate> self(this);
    m_menuBar = new HubMenuBar(
        m_hub,
        [self](HubPage page) {
            if (self) self->show(page);
        },
        this);
    m_menuBar->bellquillMenu = [](QWidget *parent) { return Bellquill::menu(parent); };
    m_menuBar->start();

    QPointer<HubMenuBar> item(m_menuBar);
    Bellquill::titleChanged = [item](const QString &title) {
        if (item) item->setTitle(title);
    };
    Bellquill::openHub = [self] {
        if (self) self->show(HubPage::calendar);
    };
    Bellquill::checkForUpdates = [] {}; // no updater in this build
    m_hub.setToolActions(HubPage::calendar,
                         {[] { Bellquill::start(); }, [](bool on) { Bellquill::setMenuBarVisible(on); }});
    if (m_hub.isOn(HubPage::calendar)) Bellquill::start();

    Platform::NotificationRouter::shared().setHandler(
        QStringLiteral("bq-hw-"),
        [](const Platform::NotificationResponse &response) {
            if (Bellquill::ownsNotification(response.identifier)) Bellquill::openedNotification();
        },
        this);

    show(m_hub.page());
    return std::nullopt;
}

void HubDelegate::show(HubPage page) {
    m_hub.setPage(page);
    if (!m_window) {
        m_window = new HubWindow(m_hub, {{HubPage::calendar, [] { return Bellquill::mainView(); }}});
        installMainMenu(m_window);
    }
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

void HubDelegate::installMainMenu(QMainWindow *window) {
    QMenuBar *bar = window->menuBar();
    QPointer<HubDelegate> self(this);
    auto go = [self](HubPage page) {
        return [self, page] {
            if (self) self->show(page);
        };
    };

    QMenu *app = bar->addMenu(QStringLiteral("Halvenor"));
    app->addAction(new HVNMenuItem(
        QStringLiteral("About Halvenor"),
        [self] {
            if (self) self->about();
        },
        app));
    QAction *updates = app->addAction(QStringLiteral("Check for Updates…"));
    updates->setEnabled(false);
    app->addSeparator();
    app->addAction(
        new HVNMenuItem(QStringLiteral("Settings…"), QStringLiteral(","), go(HubPage::settings), app));
    app->addSeparator();
    app->addAction(new HVNMenuItem(
        QStringLiteral("Hide Halvenor"), QStringLiteral("h"), [window] { window->hide(); }, app));
    app->addSeparator();
    app->addAction(new HVNMenuItem(
        QStringLiteral("Quit Halvenor"), QStringLiteral("q"), [] { qApp->quit(); }, app));

    // Editing commands go to whichever text field has the focus.
    QMenu *edit = bar->addMenu(QStringLiteral("Edit"));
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

    QMenu *goMenu = bar->addMenu(QStringLiteral("Go"));
    const QList<HubPage> pages = allHubPages();
    for (int i = 0; i < pages.size(); ++i) {
        // Pages this build has no view for are left out; the others keep their number.
        if (!m_window || !m_window->hasPage(pages[i])) continue;
        goMenu->addAction(new HVNMenuItem(title(pages[i]), QString::number(i + 1), go(pages[i]), goMenu));
    }

    QMenu *win = bar->addMenu(QStringLiteral("Window"));
    win->addAction(new HVNMenuItem(
        QStringLiteral("Minimize"), QStringLiteral("m"), [window] { window->showMinimized(); }, win));
    win->addAction(new HVNMenuItem(
        QStringLiteral("Close"), QStringLiteral("w"), [window] { window->close(); }, win));

    QMenu *help = bar->addMenu(QStringLiteral("Help"));
    help->addAction(new HVNMenuItem(
        QStringLiteral("Halvenor Help"), [] { Site::open(Site::contact); }, help));
    help->addAction(new HVNMenuItem(
        QStringLiteral("Terms of Service"), [] { Site::open(Site::terms); }, help));
    help->addAction(new HVNMenuItem(
        QStringLiteral("Privacy Policy"), [] { Site::open(Site::privacy); }, help));
}

void HubDelegate::about() {
    QMessageBox box(m_window);
    box.setWindowTitle(QStringLiteral("About Halvenor"));
    box.setIconPixmap(QApplication::windowIcon().pixmap(64, 64));
    box.setText(QStringLiteral("Halvenor ") + Hub::version());
    box.setInformativeText(Hub::legalText());
    box.exec();
}

} // namespace Halvenor
