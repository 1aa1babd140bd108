#pragma once
// A view's hold on the turns of the school clock (ClockTicks): it ticks at every whole second or
// minute of Clock::now, with the instant that ClockTicks read, so every view of a page that shows
// the present turns at one boundary and shows the same moment. After a wake from sleep or a clock
// change it ticks at once.
//
// Made with a widget as its parent, it holds on only while that widget is visible: a hidden window
// (Hide Halvenor, a minimised window, a page not shown) wakes nobody. Shown again, it ticks at
// once, so what missed its boundaries catches up, and goes on from there.
#include <QDateTime>
#include <QObject>
#include <QPointer>

namespace CalendarKit {

class ClockTicks;

class BoundaryTimer : public QObject {
    Q_OBJECT
public:
    enum class Unit { second, minute };

    // `ticks` null: ClockTicks::shared().
    explicit BoundaryTimer(Unit unit, QObject *parent = nullptr, ClockTicks *ticks = nullptr);
    ~BoundaryTimer() override;

    Unit unit() const { return m_unit; }
    // Ticks are coming (never while the parent widget is hidden).
    bool isActive() const { return m_holding; }
    // Started and not stopped, whether or not the parent widget is shown now.
    bool isStarted() const { return m_started; }

    void start();
    void stop();

signals:
    // `at` is the instant every view ticking at this turn shows.
    void tick(const QDateTime &at);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void hold();
    void release();
    bool widgetShown() const;

    Unit m_unit;
    QPointer<ClockTicks> m_ticks;
    bool m_started = false;
    bool m_holding = false;
};

} // namespace CalendarKit
