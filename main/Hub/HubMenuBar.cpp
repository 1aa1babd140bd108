#include "main/Hub/HubMenuBar.h"

#include "ThemeKit/Dropdown/HVNMenuItem.h"
#include "ThemeKit/HVNLogo.h"
#include "ThemeKit/SymbolTable.h"
#include "main/Hub/Hub.h"

#include <QApplication>
#include <QIcon>
#include <QMenu>
#include <QSystemTrayIcon>

using namespace ThemeKit;

namespace Halvenor {

HubMenuBar::HubMenuBar(Hub &hub, std::function<void(HubPage)> openPage, QObject *parent)
    : QObject(parent)
    , m_hub(hub)
    , m_openPage(std::move(openPage)) {}

HubMenuBar::~HubMenuBar() {
    delete m_menu;
}

static QIcon logoIcon() {
    const QIcon logo(HVNLogo::picturePath(HVNLogoKind::Mark));
    if (!logo.isNull() && !logo.availableSizes().isEmpty()) return logo;
    if (!logo.pixmap(16, 16).isNull()) return logo;
    return SymbolTable::icon(QStringLiteral("app"), QColor(Qt::gray));
}

void HubMenuBar::start() {
    if (m_item) return;
    m_item = new QSystemTrayIcon(logoIcon(), this);
    m_item->setToolTip(QString::fromUtf8(tooltip));
    m_menu = new QMenu;
    // Built afresh on every opening so it follows the switches of that moment.
    connect(m_menu, &QMenu::aboutToShow, this, [this] { buildMenu(m_menu); });
    buildMenu(m_menu);
    m_item->setContextMenu(m_menu);
    connect(m_item, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger) m_openPage(m_hub.page());
    });
    m_item->show();
}

void HubMenuBar::setTitle(const QString &title) {
    if (title == m_title) return;
    m_title = title;
    if (m_item) {
        const QString shown = title.trimmed();
        m_item->setToolTip(shown.isEmpty() ? QString::fromUtf8(tooltip)
                                           : shown + QLatin1Char('\n') + QString::fromUtf8(tooltip));
    }
    emit titleChanged(title);
}

void HubMenuBar::buildMenu(QMenu *menu) {
    // Submenus of the last opening go with the old entries.
    for (QAction *a : menu->actions())
        if (QMenu *sub = a->menu()) sub->deleteLater();
    menu->clear();
    menu->addAction(new HVNMenuItem(
        QStringLiteral("Open Halvenor"), [this] { m_openPage(HubPage::home); }, menu));
    menu->addSeparator();
    if (m_hub.isOn(HubPage::calendar) && bellquillMenu) {
        QMenu *sub = bellquillMenu(nullptr);
        sub->setTitle(QStringLiteral("Bellquill"));
        menu->addMenu(sub);
    }
    menu->addSeparator();
    menu->addAction(new HVNMenuItem(
        QStringLiteral("Settings…"), [this] { m_openPage(HubPage::settings); }, menu));
    // The updater comes later; its item is here and shows that it can't act yet.
    QAction *updates = menu->addAction(QStringLiteral("Check for Updates…"));
    updates->setEnabled(false);
    menu->addSeparator();
    QAction *quit = menu->addAction(QStringLiteral("Quit Halvenor"));
    quit->setShortcut(QKeySequence(QStringLiteral("Ctrl+Q")));
    connect(quit, &QAction::triggered, qApp, &QApplication::quit);
}

} // namespace Halvenor
