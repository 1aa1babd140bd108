/*
 * Holds the current page and the tools' on/off switches, and tells the rest of the app when either
 * changes. A switch change is stored first, then acted on through the functions registered with
 * setToolActions(), then announced by a signal. The same object supplies the version and the legal
 * text that the pages and the About box show.
 */
#include "main/Hub/Hub.h"

#include "Platform/Defaults.h"
#include "main/Hub/Credit.h"
#include "main/Hub/Site.h"
#include "main/Updater/Updater.h"

namespace Halvenor {

// Made on first use and not deleted, so no destructor runs at exit while other static objects are
// going away.
Hub &Hub::shared() {
    static Hub *hub = new Hub;
    return *hub;
}

void Hub::setPage(HubPage page) {
    if (page == m_page) return;
    m_page = page;
    emit pageChanged(page);
}

static QString switchKey(HubPage page) {
    return QStringLiteral("hubOn-") + id(page);
}

// A value set during this run wins over the stored one; without either, the tool counts as on.
bool Hub::isOn(HubPage page) const {
    if (const auto it = m_on.constFind(id(page)); it != m_on.cend()) return *it;
    return Platform::Defaults::boolValue(switchKey(page)).value_or(true);
}

// The new value is in place before the actions run and the signal goes out, because listeners ask
// isOn() again: the tray's tooltip does so on switchChanged.
void Hub::set(HubPage page, bool on) {
    Platform::Defaults::setValue(switchKey(page), on);
    m_on.insert(id(page), on);
    // While these tools can't run, their switches are still stored and announced, but nothing is
    // started or shown.
    const bool needsNewer = page == HubPage::email || page == HubPage::screen;
    const auto it = m_actions.constFind(id(page));
    if (it != m_actions.cend() && (!needsNewer || aiToolsWork())) {
        // Switching on starts the tool before its menu bar item is shown; switching off just hides
        // the item.
        if (on && it->start) it->start();
        if (it->setMenuBarVisible) it->setMenuBarVisible(on);
    }
    emit switchChanged(page, on);
}

void Hub::setToolActions(HubPage page, ToolActions actions) {
    m_actions.insert(id(page), std::move(actions));
}

static bool s_aiToolsWork = true;

bool Hub::aiToolsWork() {
    return s_aiToolsWork;
}

void Hub::setAiToolsWorkForTest(bool works) {
    s_aiToolsWork = works;
}

QString Hub::version() {
    // The same source as the settings' status line: the installed manifest, else the build.
    return Updater::runningVersion();
}

QString Hub::legalText() {
    const QString host = Site::host();
    return QStringList{
        QStringLiteral("© 2026 Halvenor. All rights reserved."),
        QStringLiteral("Bellquill, Inkwren, and Glintara were made by Halvenor. The app is built with ") +
            Credit::libraryList() + QStringLiteral(", as installed by your system. It uses ") +
            Credit::assetList() + QStringLiteral("."),
        QStringLiteral(
            "Halvenor isn’t affiliated with or endorsed by Apple, Google, Yahoo, Microsoft, or Anthropic. "
            "Their names are used only to say which services the apps work with."),
        QStringLiteral(
            "Using the optional Claude API key? Anthropic only allows people 18 and older to use its "
            "API, and its terms apply."),
        QStringLiteral("Terms: ") + host + QStringLiteral("/terms · Privacy: ") + host +
            QStringLiteral("/privacy"),
    }
        .join(QLatin1Char('\n'));
}

} // namespace Halvenor
