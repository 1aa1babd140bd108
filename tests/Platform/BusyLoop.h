#pragma once
// Keeps the thread's event loop busy, as a loaded machine does: busy for one slice at a time, then
// free for one pass of events, for as long as it lives.
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <chrono>

class BusyLoop {
public:
    explicit BusyLoop(std::chrono::nanoseconds slice = std::chrono::milliseconds(2)) {
        QObject::connect(&m_timer, &QTimer::timeout, [slice] {
            QElapsedTimer busy;
            busy.start();
            while (std::chrono::nanoseconds(busy.nsecsElapsed()) < slice) {
            }
        });
        m_timer.start(0);
    }

private:
    QTimer m_timer;
};
