#pragma once
// The hub's one tray item: the logo, the school countdown title kept as the item's title and
// shown in its tooltip, a left click that opens the hub, and a right-click menu built afresh
// from the switches each time it opens.
#include "ThemeKit/Dropdown/HVNDropdown.h"
#include "main/Hub/HubPage.h"

#include <QObject>
#include <QPoint>
#include <QString>
#include <functional>
#include <optional>

class QDBusServiceWatcher;
class QMenu;
class QSystemTrayIcon;

namespace Halvenor {

class Hub;
class StatusNotifierItem;

class HubMenuBar : public QObject {
    Q_OBJECT
public:
    HubMenuBar(Hub &hub, std::function<void(HubPage)> openPage, QObject *parent = nullptr);
    ~HubMenuBar() override;

    // Shows the item, and keeps it shown as panels come and go: a StatusNotifierItem registered
    // with each watcher that appears on the session bus, the plain tray icon while none runs.
    void start();
    // A title differing from the current one replaces it; an equal one changes nothing.
    void setTitle(const QString &title);
    QString title() const { return m_title; }
    // The plain tray icon, made the first time no StatusNotifierItem host runs, and shown only
    // while none does.
    QSystemTrayIcon *item() const { return m_item; }
    // The item served on the bus, made the first time a host runs; it stays on the bus between hosts.
    StatusNotifierItem *statusNotifierItem() const { return m_sni; }

    // Fills a menu with the entries for the switches of this moment.
    void buildMenu(QMenu *menu);
    // Each tool's own menu for the submenus; empty until set (the app points them at the facades).
    std::function<QMenu *(QWidget *)> bellquillMenu;
    std::function<QMenu *(QWidget *)> inkwrenMenu;
    std::function<QMenu *(QWidget *)> glintaraMenu;

    // A plain click: the pop-up opens under the item, or closes when open.
    void togglePopup();
    // A right click, or a click with Control held: the menu, at a screen point (the pop-up goes).
    void showMenuAt(QPoint at);
    static bool controlHeld();
    // The same under a given screen rectangle (where the tray host tells the item's place).
    void popupAt(const QRectF &anchor);
    ThemeKit::HVNDropdown *dropdown() const { return m_dropdown; }

    // What a click opens, as the switches stand: the pop-up's tabs show a tool that is off only as
    // its note with "Turn On".
    static QString tooltip(bool calendarOn, bool emailOn);
    QString tooltip() const;

signals:
    void titleChanged(const QString &title);

private:
    Hub &m_hub;
    std::function<void(HubPage)> m_openPage;
    QSystemTrayIcon *m_item = nullptr;
    StatusNotifierItem *m_sni = nullptr;
    QDBusServiceWatcher *m_watcher = nullptr;
    ThemeKit::HVNDropdown::Content popupContent();
    // The watcher's owner on the bus now (empty: none runs): the one icon that fits is shown, the
    // other goes.
    void followWatcher(const QString &owner);
    std::optional<QString> m_watcherOwner;
    bool serveItem();
    void showPlainIcon();
    // The title as each icon shows it.
    void showTitle();

    QMenu *m_menu = nullptr;
    ThemeKit::HVNDropdown *m_dropdown = nullptr;
    QString m_title;
};

} // namespace Halvenor
