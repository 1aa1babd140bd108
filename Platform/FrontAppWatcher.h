#pragma once
// Follows the application in front on X11: the window manager's _NET_ACTIVE_WINDOW on the root
// window, read at start and at each change. Windows of this process never count, so `last()` is
// always the last other application that was in front. Without an X11 connection (another
// platform, offscreen) it reports nothing.
#include "Platform/RunningApp.h"

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <optional>

namespace Platform {

class FrontAppWatcher : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT
public:
    explicit FrontAppWatcher(QObject *parent = nullptr);
    ~FrontAppWatcher() override;

    const std::optional<RunningApp> &last() const { return m_last; }
    // Whether it is connected to an X11 display.
    bool isWatching() const { return m_root != 0; }

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

signals:
    // Another application came to the front.
    void changed();

private:
    void readActive();

    quint32 m_root = 0;
    quint32 m_activeAtom = 0;
    std::optional<RunningApp> m_last;
};

} // namespace Platform
