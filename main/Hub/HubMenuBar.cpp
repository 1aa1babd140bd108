#include "main/Hub/HubMenuBar.h"

#include "ThemeKit/Access/FocusRing.h"
#include "ThemeKit/Dropdown/HVNMenuItem.h"
#include "ThemeKit/HVNLogo.h"
#include "ThemeKit/SymbolTable.h"
#include "main/Hub/Hub.h"
#include "main/Hub/HubMenuView.h"
#include "main/Hub/StatusNotifierItem.h"

#include <QApplication>
#include <QCursor>
#include <QDBusConnectionInterface>
#include <QDBusServiceWatcher>
#include <QGuiApplication>
#include <QIcon>
#include <QMenu>
#include <QPointer>
#include <QScreen>
#include <QSystemTrayIcon>

using namespace ThemeKit;

namespace Halvenor {

HubMenuBar::HubMenuBar(Hub &hub, std::function<void(HubPage)> openPage, QObject *parent)
    : QObject(parent)
    , m_hub(hub)
    , m_openPage(std::move(openPage))
    , m_dropdown(new HVNDropdown(380, this)) {
    // Named apart from the hub window, which is "Halvenor" too.
    m_dropdown->setTitle(QStringLiteral("Halvenor pop-up"));
    connect(&m_hub, &Hub::switchChanged, this, [this] { showTitle(); });
}

QString HubMenuBar::tooltip(bool calendarOn, bool emailOn) {
    const QString bellquill = QStringLiteral("Bellquill"), inkwren = QStringLiteral("Inkwren");
    QString click;
    if (calendarOn && emailOn)
        click = QStringLiteral("click for Bellquill and Inkwren");
    else if (calendarOn || emailOn)
        click = QStringLiteral("click for %1 or to turn on %2")
                    .arg(calendarOn ? bellquill : inkwren, calendarOn ? inkwren : bellquill);
    else
        click = QStringLiteral("click to turn on Bellquill and Inkwren");
    return QStringLiteral("Halvenor: ") + click + QStringLiteral(", right-click for more");
}

QString HubMenuBar::tooltip() const {
    return tooltip(m_hub.isOn(HubPage::calendar), m_hub.isOn(HubPage::email));
}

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
    if (m_watcher) return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    // At a login the panel's watcher often comes after the app, and a panel restart replaces it:
    // every watcher that comes is told of the item.
    m_watcher = new QDBusServiceWatcher(QLatin1String(StatusNotifierItem::watcherService), bus,
                                        QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(m_watcher, &QDBusServiceWatcher::serviceOwnerChanged, this,
            [this](const QString &, const QString &, const QString &owner) { followWatcher(owner); });
    QString owner;
    if (bus.isConnected() && bus.interface())
        owner = bus.interface()->serviceOwner(QLatin1String(StatusNotifierItem::watcherService)).value();
    followWatcher(owner);
}

void HubMenuBar::followWatcher(const QString &owner) {
    // A change already read before the watching began comes once more: the same watcher is told once.
    if (m_watcherOwner && *m_watcherOwner == owner) return;
    m_watcherOwner = owner;
    if (!owner.isEmpty() && serveItem()) {
        // Gone before the host hears of the item: a panel that shows both kinds never shows two.
        if (m_item) m_item->hide();
        m_sni->registerWithWatcher();
        return;
    }
    showPlainIcon();
}

bool HubMenuBar::serveItem() {
    if (m_sni) return true;
    auto *sni = new StatusNotifierItem(QDBusConnection::sessionBus(), this);
    sni->setIcon(logoIcon());
    sni->buildMenu = [this](QMenu *menu) { buildMenu(menu); };
    // The menu and the pop-up never show together.
    sni->menuOpening = [this] { m_dropdown->close(); };
    sni->contextMenu = [this](QPoint at) { showMenuAt(at.isNull() ? QCursor::pos() : at); };
    sni->activate = [this](QPoint at) {
        // Hosts that don't tell where the item is send (0, 0): the pointer stands in.
        const QPoint anchor = at.isNull() ? QCursor::pos() : at;
        if (controlHeld()) {
            showMenuAt(anchor);
            return;
        }
        popupAt(QRectF(anchor, QSizeF(1, 1)));
    };
    m_sni = sni;
    showTitle();
    if (!sni->start()) {
        // The bus refused the item: the plain tray icon.
        m_sni = nullptr;
        delete sni;
        return false;
    }
    // Hosts keep the layout they read: tell them when a switch changes what it holds.
    connect(&m_hub, &Hub::switchChanged, sni, [sni] { sni->menuChanged(); });
    return true;
}

void HubMenuBar::showPlainIcon() {
    if (!m_item) {
        m_item = new QSystemTrayIcon(logoIcon(), this);
        if (!m_menu) m_menu = new QMenu;
        // Built afresh on every opening so it follows the switches of that moment.
        connect(m_menu, &QMenu::aboutToShow, this, [this] {
            m_dropdown->close();
            buildMenu(m_menu);
        });
        buildMenu(m_menu);
        m_item->setContextMenu(m_menu);
        connect(m_item, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
            if (reason != QSystemTrayIcon::Trigger) return;
            if (controlHeld())
                showMenuAt(QCursor::pos());
            else
                togglePopup();
        });
        showTitle();
    }
    m_item->show();
}

bool HubMenuBar::controlHeld() {
    // Asked of the display now: the click itself went to the panel, not to us.
    return QGuiApplication::queryKeyboardModifiers() & Qt::ControlModifier;
}

void HubMenuBar::showMenuAt(QPoint at) {
    m_dropdown->close();
    if (!m_menu) m_menu = new QMenu;
    buildMenu(m_menu);
    m_menu->popup(at);
}

HVNDropdown::Content HubMenuBar::popupContent() {
    QPointer<HubMenuBar> self(this);
    return [self]() -> QWidget * {
        if (!self) return new QWidget;
        auto close = [self] {
            if (self) self->m_dropdown->close();
        };
        auto open = [self](HubPage page) {
            if (!self) return;
            self->m_dropdown->close();
            self->m_openPage(page);
        };
        return new HubMenuView(self->m_hub, close, open);
    };
}

void HubMenuBar::togglePopup() {
    if (m_dropdown->isShown()) {
        m_dropdown->close();
        return;
    }
    // Opened by a click on the tray icon, which another program draws.
    FocusRing::pointerUsed();
    if (m_item && m_item->isVisible())
        m_dropdown->toggle(m_item, popupContent());
    else
        m_dropdown->toggleUnderIcon(QRectF(QCursor::pos(), QSizeF(1, 1)), popupContent());
}

void HubMenuBar::popupAt(const QRectF &anchor) {
    FocusRing::pointerUsed();
    // Closes as the plain tray icon's does, whichever tray opened it.
    m_dropdown->toggleUnderIcon(anchor, popupContent());
}

void HubMenuBar::setTitle(const QString &title) {
    if (title == m_title) return;
    m_title = title;
    showTitle();
    // The school tool's menu follows its day (today's bell times), which the title tracks.
    if (m_sni) m_sni->menuChanged();
    emit titleChanged(title);
}

void HubMenuBar::showTitle() {
    // Both icons keep it, so whichever shows next shows it.
    const QString shown = m_title.trimmed();
    if (m_sni) {
        m_sni->setLabel(m_title);
        m_sni->setToolTip(shown.isEmpty() ? QStringLiteral("Halvenor") : shown, tooltip());
    }
    if (m_item) m_item->setToolTip(shown.isEmpty() ? tooltip() : shown + QLatin1Char('\n') + tooltip());
}

void HubMenuBar::buildMenu(QMenu *menu) {
    // Submenus of the last opening go with the old entries.
    for (QAction *a : menu->actions())
        if (QMenu *sub = a->menu()) sub->deleteLater();
    menu->clear();
    menu->addAction(new HVNMenuItem(
        QStringLiteral("Open Halvenor"), [this] { m_openPage(HubPage::home); }, menu));
    menu->addSeparator();
    auto addTool = [&](HubPage page, const std::function<QMenu *(QWidget *)> &make) {
        if (!m_hub.isOn(page) || !make) return;
        if (page != HubPage::calendar && !Hub::aiToolsWork()) return;
        QMenu *sub = make(menu); // goes with the menu that holds it
        if (!sub) return;
        sub->setTitle(Halvenor::title(page));
        menu->addMenu(sub);
    };
    addTool(HubPage::calendar, bellquillMenu);
    addTool(HubPage::email, inkwrenMenu);
    addTool(HubPage::screen, glintaraMenu);
    menu->addSeparator();
    menu->addAction(new HVNMenuItem(
        QStringLiteral("Settings…"), [this] { m_openPage(HubPage::settings); }, menu));
    auto *updates = new HVNMenuItem(
        QStringLiteral("Check for Updates…"),
        [this] {
            if (m_hub.checkForUpdates) m_hub.checkForUpdates();
        },
        menu);
    menu->addAction(updates);
    updates->setEnabled(bool(m_hub.checkForUpdates));
    menu->addSeparator();
    QAction *quit = menu->addAction(QStringLiteral("Quit Halvenor"));
    quit->setShortcut(QKeySequence(QStringLiteral("Ctrl+Q")));
    connect(quit, &QAction::triggered, qApp, &QApplication::quit);
}

} // namespace Halvenor
