#pragma once
// The hub's own tray item for desktops with a StatusNotifierItem host: the logo, the countdown as
// XAyatanaLabel (panels that read it show it beside the icon), a tooltip, and the right-click menu
// exported as com.canonical.dbusmenu from a QMenu built afresh at each opening. Left click asks
// for the pop-up at the place the host gives (or the pointer).
#include <QDBusConnection>
#include <QDBusVirtualObject>
#include <QHash>
#include <QIcon>
#include <QPointer>
#include <functional>

class QAction;
class QMenu;

namespace Halvenor {

class StatusNotifierItem : public QDBusVirtualObject {
    Q_OBJECT
public:
    static constexpr const char *itemPath = "/StatusNotifierItem";
    static constexpr const char *menuPath = "/MenuBar";
    // The well-known name of the watcher a panel runs; items register with it.
    static constexpr const char *watcherService = "org.kde.StatusNotifierWatcher";

    explicit StatusNotifierItem(QDBusConnection bus = QDBusConnection::sessionBus(),
                                QObject *parent = nullptr);
    ~StatusNotifierItem() override;

    // A watcher runs on the bus, so some panel shows items of this kind.
    static bool hostAvailable(const QDBusConnection &bus = QDBusConnection::sessionBus());

    // Puts the item on the bus; false when the bus refused.
    bool start();
    // Asks the watcher now on the bus to show the item: a watcher knows only the items that
    // registered with it, so one that comes later, or again, must be told.
    void registerWithWatcher();
    QString serviceName() const { return m_service; }

    void setIcon(const QIcon &icon) { m_icon = icon; }
    // An equal label changes nothing (no signal).
    void setLabel(const QString &label);
    QString label() const { return m_label; }
    void setToolTip(const QString &title, const QString &body);

    // Fills the menu each time the host asks for it.
    std::function<void(QMenu *)> buildMenu;
    // What the menu shows may have changed (a switch, the day, the title): hosts cache the layout,
    // so once one has read it, the menu is built again and a difference is announced, with a new
    // revision when entries come or go, as changed properties when only those differ.
    void menuChanged();
    uint revision() const { return m_revision; }
    // The host is about to show the menu.
    std::function<void()> menuOpening;
    // Hosts that draw no exported menus ask the item to show its own, at a screen point.
    std::function<void(QPoint)> contextMenu;
    // Left click, at the screen point the host gives ((0, 0) when it gives none).
    std::function<void(QPoint)> activate;

    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override;
    QString introspect(const QString &path) const override;

private:
    QVariantMap itemProperties() const;
    QVariantMap menuProperties() const;
    void emitSignal(const QString &path, const QString &interface, const QString &name,
                    const QVariantList &args = {});
    // One entry as last exported: its place in the tree and its properties.
    struct Exported {
        int parent = 0;
        QVariantMap properties;
        bool operator==(const Exported &) const = default;
    };
    using ExportedMenu = QList<QPair<int, Exported>>;

    // Builds the menu afresh; a changed set of entries gets a new revision (announced when asked).
    // True when anything differs from what was last exported.
    bool rebuildMenu(bool announce);
    ExportedMenu exported() const;
    // A host's event on an entry ("clicked" chooses it, once the call has been answered).
    void entryEvent(int id, const QString &event);
    // The host is about to show a menu; true when the layout it holds is out of date.
    bool aboutToShow(int id);
    QVariant layoutOf(int id, QAction *action, QMenu *menu) const;
    QVariantMap propertiesOf(QAction *action) const;

    QDBusConnection m_bus;
    QString m_service;
    QIcon m_icon;
    QString m_label;
    QString m_toolTipTitle;
    QString m_toolTipBody;
    QMenu *m_menu = nullptr;
    QHash<int, QPointer<QAction>> m_actions;
    QHash<QAction *, int> m_ids;
    uint m_revision = 0;
    ExportedMenu m_exported;
    // A host has read the layout: from then on changes are announced.
    bool m_layoutRead = false;
};

} // namespace Halvenor
