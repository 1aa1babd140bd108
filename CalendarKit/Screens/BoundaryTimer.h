#pragma once
// Fires at every whole second or minute of the school clock (Clock::now, so a pinned BQ_FAKE_NOW
// moves it too): a single-shot timer re-armed to the next boundary after each tick, so ticks
// never drift away from the turn of the second or minute.
//
// Made with a widget as its parent, it runs only while that widget is visible: a hidden window
// (Hide Halvenor, a minimised window, a page not shown) wakes nobody. Shown again, it ticks at
// once, so what missed its boundaries catches up, and goes on from there.
#include <QObject>
#include <QTimer>

namespace CalendarKit {

class BoundaryTimer : public QObject {
    Q_OBJECT
public:
    enum class Unit { second, minute };

    explicit BoundaryTimer(Unit unit, QObject *parent = nullptr);

    Unit unit() const { return m_unit; }
    // A tick is pending (never while the parent widget is hidden).
    bool isActive() const { return m_timer.isActive(); }
    // Started and not stopped, whether or not the parent widget is shown now.
    bool isStarted() const { return m_started; }
    // Milliseconds from the clock's present to the next boundary.
    int remaining() const;

    void start();
    void stop();

signals:
    void tick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void arm();
    bool widgetShown() const;

    Unit m_unit;
    QTimer m_timer;
    bool m_started = false;
};

} // namespace CalendarKit
