#pragma once
// Fires at every whole second or minute of the school clock (Clock::now, so a pinned BQ_FAKE_NOW
// moves it too): a single-shot timer re-armed to the next boundary after each tick, so ticks
// never drift away from the turn of the second or minute.
#include <QObject>
#include <QTimer>

namespace CalendarKit {

class BoundaryTimer : public QObject {
    Q_OBJECT
public:
    enum class Unit { second, minute };

    explicit BoundaryTimer(Unit unit, QObject *parent = nullptr);

    Unit unit() const { return m_unit; }
    bool isActive() const { return m_timer.isActive(); }
    // Milliseconds from the clock's present to the next boundary.
    int remaining() const;

    void start();
    void stop();

signals:
    void tick();

private:
    void arm();

    Unit m_unit;
    QTimer m_timer;
};

} // namespace CalendarKit
