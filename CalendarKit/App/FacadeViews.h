#pragma once
// The views the tool's facade hands the hub: the main view for the hub window's school page and
// the mini view for the pop-up, each a new widget over the one store.
#include <QWidget>
#include <functional>

namespace CalendarKit {

class CalendarStore;

namespace FacadeViews {

// The main view (CalendarScreen); the caller owns it.
QWidget *mainView(CalendarStore &store, QWidget *parent = nullptr);

// The mini view, whose buttons close the pop-up, switch the main view to their tab and open the
// hub, in that order. `openHub` is called as it is at the moment of the press.
QWidget *miniView(CalendarStore &store, std::function<void()> close, std::function<void()> openHub,
                  QWidget *parent = nullptr);

} // namespace FacadeViews
} // namespace CalendarKit
