#pragma once
// The hub's model: the page the hub window shows and the per-tool switches. One instance,
// main thread only.
#include "main/Hub/HubPage.h"

#include <QHash>
#include <QObject>
#include <functional>

namespace Halvenor {

class Hub : public QObject {
    Q_OBJECT
public:
    static Hub &shared();

    HubPage page() const { return m_page; }
    void setPage(HubPage page);

    // Stored under "hubOn-<page id>"; missing or not a boolean means on.
    bool isOn(HubPage page) const;
    // Stores the switch and acts on the tool at once (switching off never stops a tool).
    void set(HubPage page, bool on);

    // Whether the mail and screen tools run on this system: always in the product; tests turn it
    // off to reach what an older system shows.
    static bool aiToolsWork();
    static void setAiToolsWorkForTest(bool works);
    static QString version();
    static QString legalText();

    // What switching a tool does besides storing it; the app points these at the facades.
    struct ToolActions {
        std::function<void()> start;
        std::function<void(bool)> setMenuBarVisible;
    };
    void setToolActions(HubPage page, ToolActions actions);

    // The app's manual update check; empty while no updater is built in (its buttons are then off).
    std::function<void()> checkForUpdates;

signals:
    void pageChanged(Halvenor::HubPage page);
    void switchChanged(Halvenor::HubPage page, bool on);

private:
    Hub() = default;
    HubPage m_page = HubPage::home;
    QHash<QString, bool> m_on;
    QHash<QString, ToolActions> m_actions;
};

} // namespace Halvenor
