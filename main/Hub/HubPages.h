#pragma once
// The views of the hub window's five pages, one factory per page in the order of allHubPages().
#include "main/Hub/HubWindow.h"

namespace Halvenor {

class Hub;

QList<QPair<HubPage, HubWindow::PageFactory>> hubPages(Hub &hub);

} // namespace Halvenor
