#pragma once
// Clears hover highlights that the pointer has left without moving: Qt tells a widget the pointer
// left only when the pointer moves, so a row stays lit when the list is scrolled under a still
// pointer by the wheel, or when a dialog or menu opened over it and closed with the pointer
// elsewhere. Watching the whole application, after each such event it sends a leave event to every
// widget that still counts itself under the pointer but isn't, and an enter event to what now is.
// Theme::apply() installs it.
#include <QObject>

class QWidget;

namespace ThemeKit {

class HoverWatch : public QObject {
    Q_OBJECT
public:
    static HoverWatch &shared();
    // Watches the application's events from now on (once).
    void install();

    // Whether the pointer is over the widget now, on top of everything else (its window the
    // topmost one there, no modal window of another blocking it).
    static bool pointerIsOver(const QWidget *widget);
    // Sends the leave and enter events now; normally queued after the events above.
    void recheck();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    HoverWatch() = default;
    void recheckLater();

    bool m_installed = false;
    bool m_queued = false;
};

} // namespace ThemeKit
