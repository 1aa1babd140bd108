#pragma once
// Keeps the school countdown title current and builds the school tool's menu. It owns no tray item:
// every new title goes to onTitle, which the facade passes to the hub's tray item, and after each
// refresh the floating class bar decides whether it is on screen.
//
// The title is refreshed by a one-shot timer re-armed at every refresh to fire 20 ms after the next
// whole second of the system clock (seconds shown, and a title or the class bar to show them in) or
// the next whole minute, when the machine wakes or its clock is set, and when the tool's settings
// change.
#include "CalendarKit/Engine/Now.h"
#include "CalendarKit/Engine/Settings.h"
#include "CalendarKit/Store/CalTab.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <optional>

class QMenu;
class QWidget;

namespace Platform {
class Wake;
}

namespace CalendarKit {

class CalendarStore;

class CalendarMenuBar : public QObject {
    Q_OBJECT
public:
    // `wake` tells of sleep and clock changes (nullptr: Platform::Wake::shared()).
    explicit CalendarMenuBar(CalendarStore &store, Platform::Wake *wake = nullptr, QObject *parent = nullptr);

    // Receiver of every new title; set before start().
    std::function<void(const QString &)> onTitle = [](const QString &) {};

    // Watches wake and settings changes, then refreshes once. Called once.
    void start();
    // Recomputes the title, sends it when it changed, updates the class bar, re-arms the timer.
    void refresh();
    // Off: the title is empty and no timer is pending. Refreshes.
    void setVisible(bool on);
    bool isVisible() const { return m_visible; }

    // The countdown title now, with a leading blank; "" when there is nothing to show.
    QString title() const;
    QString title(const QDateTime &at) const;
    // The title rules for one moment.
    static QString title(const Now &now, MenuBarStyle style, bool showSeconds);

    // Shows the tab in the hub window.
    void open(CalTab tab);
    // A new menu of the tool's entries; the caller owns it.
    QMenu *buildMenu(QWidget *parent = nullptr);

    // The title last handed to onTitle; nullopt before the first refresh.
    std::optional<QString> lastTitle() const { return m_lastTitle; }
    // The pending refresh, inactive when none is.
    const QTimer &timer() const { return m_timer; }

    // Milliseconds from `nowMs` (system time since the epoch) to 20 ms after the next whole period.
    static qint64 delayMs(qint64 nowMs, qint64 periodMs);

signals:
    // After each refresh.
    void refreshed();

private:
    void arm(const QString &text);

    CalendarStore &m_store;
    QPointer<Platform::Wake> m_wake;
    std::optional<QString> m_lastTitle;
    bool m_visible = true;
    bool m_started = false;
    QTimer m_timer;
    // The settings last seen by the settings watch; repeats are skipped.
    Settings m_watchedSettings;
};

} // namespace CalendarKit
