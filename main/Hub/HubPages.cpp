/*
 * Pairs each hub page with a factory that makes its widget only when called, listed in the order
 * of allHubPages().
 */
#include "main/Hub/HubPages.h"

#include "CalendarKit/App/BellquillTool.h"
#include "main/Hub/HomePage.h"
#include "main/Hub/Hub.h"
#include "main/Hub/SettingsPage.h"
#include "main/Hub/ToolPage.h"

namespace Halvenor {

QList<QPair<HubPage, HubWindow::PageFactory>> hubPages(Hub &hub) {
    // The factories keep this pointer after the function returns, so the hub must outlive them.
    Hub *h = &hub;
    return {
        {HubPage::home, [h] { return static_cast<QWidget *>(new HomePage(*h)); }},
        {HubPage::calendar, [] { return CalendarKit::BellquillTool::mainView(); }},
        {HubPage::email, [h] { return static_cast<QWidget *>(ToolPage::email(*h)); }},
        {HubPage::screen, [h] { return static_cast<QWidget *>(ToolPage::screen(*h)); }},
        {HubPage::settings, [h] { return static_cast<QWidget *>(new SettingsPage(*h)); }},
    };
}

} // namespace Halvenor
