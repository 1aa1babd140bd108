#include "main/Hub/HubMenuBar.h"

#include "ThemeKit/Dropdown/HVNMenuItem.h"
#include "ThemeKit/FocusRing.h"
#include "ThemeKit/HVNLogo.h"
#include "ThemeKit/SymbolTable.h"
#include "main/Hub/Hub.h"
#include "main/Hub/HubMenuView.h"
#include "main/Hub/StatusNotifierItem.h"

#include <QApplication>
#include <QCursor>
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
    if (m_item || m_sni) return;
    if (StatusNotifierItem::hostAvailable()) {
        auto *sni = new StatusNotifierItem(QDBusConnection::sessionBus(), this);
        sni->setIcon(logoIcon());
        sni->setToolTip(QStringLiteral("Halvenor"), QString::fromUtf8(tooltip));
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
        if (sni->start()) {
            m_sni = sni;
            // Hosts keep the layout they read: tell them when a switch changes what it holds.
            connect(&m_hub, &Hub::switchChanged, sni, [sni] { sni->menuChanged(); });
            return;
        }
        delete sni; // no usable host after all: the plain tray icon
    }
    m_item = new QSystemTrayIcon(logoIcon(), this);
    m_item->setToolTip(QString::fromUtf8(tooltip));
    m_menu = new QMenu;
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
    if (m_item)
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
    if (m_sni) {
        const QString shown = title.trimmed();
        m_sni->setLabel(title);
        m_sni->setToolTip(shown.isEmpty() ? QStringLiteral("Halvenor") : shown, QString::fromUtf8(tooltip));
        // The school tool's menu follows its day (today's bell times), which the title tracks.
        m_sni->menuChanged();
    }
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
