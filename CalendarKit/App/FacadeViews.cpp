/*
 * Builds the two widgets over the caller's store and wires the mini view's single tab callback to
 * the close and hub callbacks passed in.
 */
#include "CalendarKit/App/FacadeViews.h"

#include "CalendarKit/Screens/CalendarScreen.h"
#include "CalendarKit/Screens/MiniView.h"
#include "CalendarKit/Store/CalendarStore.h"

#include <QPointer>

namespace CalendarKit::FacadeViews {

QWidget *mainView(CalendarStore &store, QWidget *parent) {
    return new CalendarScreen(store, parent);
}

QWidget *miniView(CalendarStore &store, std::function<void()> close, std::function<void()> openHub,
                  QWidget *parent) {
    // Tracks the store without owning it: the pointer turns null if the store is destroyed before
    // a press, and the tab switch is then skipped while the hub still opens.
    QPointer<CalendarStore> guard(&store);
    return new MiniView(
        store,
        [guard, close = std::move(close), openHub = std::move(openHub)](CalTab tab) {
            // Closing the pop-up may destroy this view and this closure with it: work on copies.
            const QPointer<CalendarStore> store = guard;
            const std::function<void()> hub = openHub;
            if (close) close();
            if (store) store->setTab(tab);
            if (hub) hub();
        },
        parent);
}

} // namespace CalendarKit::FacadeViews
