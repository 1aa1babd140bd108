#include "CalendarKit/Screens/BoundaryTimer.h"

#include "CalendarKit/Engine/Clock.h"

#include <QEvent>
#include <QWidget>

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
    if (parent && parent->isWidgetType()) parent->installEventFilter(this);
}

int BoundaryTimer::remaining() const {
    const QTime t = Clock::now().toLocalTime().time();
    const int intoSecond = t.msec();
    if (m_unit == Unit::second) return 1000 - intoSecond;
    return 60000 - (t.second() * 1000 + intoSecond);
}

void BoundaryTimer::start() {
    m_started = true;
    if (widgetShown()) arm();
}

void BoundaryTimer::stop() {
    m_started = false;
    m_timer.stop();
}

bool BoundaryTimer::widgetShown() const {
    const QObject *owner = parent();
    if (!owner || !owner->isWidgetType()) return true;
    return static_cast<const QWidget *>(owner)->isVisible();
}

bool BoundaryTimer::eventFilter(QObject *watched, QEvent *event) {
    if (watched == parent() && m_started) {
        if (event->type() == QEvent::Hide) {
            m_timer.stop();
        } else if (event->type() == QEvent::Show && !m_timer.isActive()) {
            arm();
            emit tick();
        }
    }
    return QObject::eventFilter(watched, event);
}

void BoundaryTimer::arm() {
    m_timer.start(remaining() + kLate);
}

} // namespace CalendarKit
