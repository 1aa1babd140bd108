/*
 * Registers one handler with the shared notification router and passes each response to the school
 * tool, the updater or the screen tool. Whichever branch takes it, route() emits routed() exactly
 * once, with an empty destination when nothing handled it.
 */
#include "main/Hub/HubRouter.h"

#include "CalendarKit/App/BellquillTool.h"
#include "Platform/NotificationRouter.h"
#include "main/Hub/Hub.h"
#include "main/Hub/ScreenToolLink.h"

namespace Bellquill = CalendarKit::BellquillTool;

namespace Halvenor {

HubRouter::HubRouter(QObject *parent)
    : QObject(parent) {}

void HubRouter::install() {
    auto &router = Platform::NotificationRouter::shared();
    auto handler = [this](const Platform::NotificationResponse &response) { route(response); };
    router.setHandler(QStringLiteral("bq-hw-"), handler, this);
    router.setHandler(updatedId, handler, this);
    router.setHandler(QString(), handler, this);
}

// The order decides ownership: the school tool is asked first, then the updater's id is compared,
// and only what is left can reach the screen tool.
void HubRouter::route(const Platform::NotificationResponse &response) {
    if (Bellquill::ownsNotification(response.identifier)) {
        Bellquill::openedNotification();
        emit routed(response.identifier, QStringLiteral("school"));
        return;
    }
    if (response.identifier == updatedId) {
        // The update note belongs to the updater, never to the screen tool's to-do list.
        if (whatsNew) whatsNew();
        emit routed(response.identifier, whatsNew ? QStringLiteral("updater") : QString());
        return;
    }
    const ScreenToolLink &screen = ScreenToolLink::shared();
    // The handler is tested as well, since calling an empty std::function throws.
    if (Hub::aiToolsWork() && screen.running() && screen.handleResponse) {
        screen.handleResponse(response);
        emit routed(response.identifier, QStringLiteral("screen"));
        return;
    }
    emit routed(response.identifier, QString());
}

} // namespace Halvenor
