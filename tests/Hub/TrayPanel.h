#pragma once
// A panel of both kinds, as a desktop runs it around a login: an XEmbed tray that shows plain icons,
// and a StatusNotifierWatcher that comes and goes (a panel started after the app, or restarted), each
// run on a bus connection of its own whose end takes the watcher's name with it. It notes each
// moment a plain icon and a registered item would both be shown.
#include "Hub/TrayHost.h"
#include "Hub/XEmbedTray.h"

#include <QDBusConnection>
#include <QString>
#include <QStringList>
#include <memory>

namespace TrayHost {

class Panel {
public:
    Panel() {
        tray.docked = [this](quint32) {
            if (m_watcher) bothShown << QStringLiteral("the plain icon docked while a watcher ran");
        };
    }
    ~Panel() { stopWatcher(); }
    Panel(const Panel &) = delete;
    Panel &operator=(const Panel &) = delete;

    bool startWatcher() {
        m_connection = QStringLiteral("panel-%1").arg(++m_runs);
        m_watcher = std::make_unique<Watcher>();
        m_watcher->registered = [this](const QString &) {
            if (!tray.shownIcons().isEmpty())
                bothShown << QStringLiteral("the plain icon still shown as the item registered");
        };
        return m_watcher->serveOn(QDBusConnection::connectToBus(QDBusConnection::SessionBus, m_connection));
    }
    void stopWatcher() {
        if (!m_watcher) return;
        QDBusConnection::disconnectFromBus(m_connection);
        m_watcher.reset();
    }
    // The running watcher; null while none runs.
    Watcher *watcher() const { return m_watcher.get(); }

    XEmbedTray tray;
    QStringList bothShown;

private:
    std::unique_ptr<Watcher> m_watcher;
    QString m_connection;
    int m_runs = 0;
};

} // namespace TrayHost
