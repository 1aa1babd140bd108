/*
 * Relays the turns of a shared clock source to one owner while it is started and, if the owner is
 * a widget, visible. start(), stop() and the owner's show and hide events all go through hold()
 * and release(), which keep want() and unwant() in pairs through m_holding.
 */
#include "CalendarKit/Screens/BoundaryTimer.h"

#include "CalendarKit/Engine/Clock.h"
#include "CalendarKit/Engine/ClockTicks.h"

#include <QEvent>
#include <QWidget>

namespace CalendarKit {

namespace {
ClockTicks::Unit ticksUnit(BoundaryTimer::Unit unit) {
    return unit == BoundaryTimer::Unit::second ? ClockTicks::Unit::second : ClockTicks::Unit::minute;
}
} // namespace

BoundaryTimer::BoundaryTimer(Unit unit, QObject *parent, ClockTicks *ticks)
    : QObject(parent)
    , m_unit(unit)
    , m_ticks(ticks ? ticks : &ClockTicks::shared()) {
    const auto relay = [this](const QDateTime &at) {
        // The source may turn for other holders too, so turns are dropped while this timer has no
        // hold.
        if (m_holding) emit tick(at);
    };
    if (unit == Unit::second)
        connect(m_ticks, &ClockTicks::secondTurned, this, relay);
    else
        connect(m_ticks, &ClockTicks::minuteTurned, this, relay);
    if (parent && parent->isWidgetType()) parent->installEventFilter(this);
}

BoundaryTimer::~BoundaryTimer() {
    release();
}

void BoundaryTimer::start() {
    m_started = true;
    if (widgetShown()) hold();
}

void BoundaryTimer::stop() {
    m_started = false;
    release();
}

void BoundaryTimer::hold() {
    if (m_holding || !m_ticks) return;
    m_holding = true;
    m_ticks->want(ticksUnit(m_unit));
}

void BoundaryTimer::release() {
    if (!m_holding) return;
    m_holding = false;
    if (m_ticks) m_ticks->unwant(ticksUnit(m_unit));
}

bool BoundaryTimer::widgetShown() const {
    const QObject *owner = parent();
    // With no widget as parent there is nothing to hide, so a start always takes hold.
    if (!owner || !owner->isWidgetType()) return true;
    return static_cast<const QWidget *>(owner)->isVisible();
}

bool BoundaryTimer::eventFilter(QObject *watched, QEvent *event) {
    if (watched == parent() && m_started) {
        if (event->type() == QEvent::Hide) {
            release();
        } else if (event->type() == QEvent::Show && !m_holding) {
            // Hold first, so that isActive() is already true for whoever receives the catch-up
            // tick.
            hold();
            emit tick(Clock::now());
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace CalendarKit
