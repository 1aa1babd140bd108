#include "CalendarKit/Screens/BoundaryTimer.h"

#include "CalendarKit/Engine/Clock.h"

namespace CalendarKit {

namespace {
// A tick lands just past the boundary, never just before it.
constexpr int kLate = 5;
} // namespace

BoundaryTimer::BoundaryTimer(Unit unit, QObject *parent)
    : QObject(parent)
    , m_unit(unit) {
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        arm();
        emit tick();
    });
}

int BoundaryTimer::remaining() const {
    const QTime t = Clock::now().toLocalTime().time();
    const int intoSecond = t.msec();
    if (m_unit == Unit::second) return 1000 - intoSecond;
    return 60000 - (t.second() * 1000 + intoSecond);
}

void BoundaryTimer::start() {
    arm();
}

void BoundaryTimer::stop() {
    m_timer.stop();
}

void BoundaryTimer::arm() {
    m_timer.start(remaining() + kLate);
}

} // namespace CalendarKit
