#include "ThemeKit/Windows/Floating.h"

#include "Platform/X11.h"
#include "ThemeKit/Dropdown/DropdownPanel.h"
#include "ThemeKit/Windows/Placement.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace ThemeKit::Floating {

namespace {

bool shown(const QWidget *w) {
    return w && w->isVisible() && !(w->windowState() & Qt::WindowMinimized);
}

// Asked of the window manager directly: a change of Qt's "stays on top" flag, even in place, has Qt
// make the X window anew at its next show, under the id the widget still gives.
void setOnTop(QWidget *window, bool on) {
    if (!window->testAttribute(Qt::WA_WState_Created) || !Platform::X11::connection()) return;
    Platform::X11::askWindowManager(quint32(window->winId()), "_NET_WM_STATE", on ? 1 : 0,
                                    Platform::X11::atom("_NET_WM_STATE_ABOVE"),
                                    Platform::X11::atom("_NET_WM_STATE_STAYS_ON_TOP"));
}

// The frame a window has, or will have once the window manager has put one round it.
QRect wholeFrame(const QWidget *window) {
    return window->geometry().marginsAdded(Placement::frameMargins(window));
}

// Which floating windows stand behind which windows asked for, and what brings them back.
class Keeper : public QObject {
public:
    struct Behind {
        QPointer<QWidget> floating;
        QList<QPointer<QWidget>> windows;
    };
    QList<Behind> behind;
    // Windows asked for: one that grows over a floating window later (its content changed) has it
    // step behind as well.
    QList<QPointer<QWidget>> asked;

    static Keeper &shared() {
        static QPointer<Keeper> keeper;
        if (!keeper) keeper = new Keeper;
        return *keeper;
    }

    Behind *find(const QWidget *floating) {
        for (Behind &b : behind)
            if (b.floating == floating) return &b;
        return nullptr;
    }

    // The floating window standing behind whose window system window `window` is.
    QWidget *ofWindow(const QObject *window) {
        if (!window) return nullptr;
        for (const Behind &b : std::as_const(behind))
            if (b.floating && b.floating->windowHandle() == window) return b.floating;
        return nullptr;
    }

    void add(QWidget *floating, QWidget *window) {
        Behind *b = find(floating);
        if (!b) {
            behind.append(Behind{floating, {}});
            b = &behind.last();
            // A press anywhere in it reaches its window first.
            if (QWindow *handle = floating->windowHandle()) handle->installEventFilter(this);
        }
        if (!b->windows.contains(window)) b->windows.append(window);
        setOnTop(floating, false);
    }

    void watch(QWidget *window) {
        asked.removeIf([](const QPointer<QWidget> &w) { return !w; });
        if (asked.contains(window)) return;
        asked.append(window);
        window->installEventFilter(this);
    }

    // Back on top; `wentBack` when the student went back to it (a click, the keyboard, brought
    // forward): then it stays in front of the windows asked for before, however they change.
    void release(QWidget *floating, bool wentBack) {
        if (wentBack) asked.clear();
        behind.removeIf([&](const Behind &b) { return !b.floating || b.floating == floating; });
        if (QWindow *handle = floating->windowHandle()) handle->removeEventFilter(this);
        setOnTop(floating, true);
        if (floating->isVisible()) floating->raise();
    }

    // Floating windows whose windows asked for have all gone (closed, hidden, minimised) come back
    // on top: nothing is left for them to stand behind.
    void recheck() {
        QList<QWidget *> free;
        for (Behind &b : behind) {
            b.windows.removeIf([](const QPointer<QWidget> &w) { return !shown(w); });
            if (b.floating && b.windows.isEmpty()) free << b.floating;
        }
        for (QWidget *floating : std::as_const(free))
            release(floating, false);
        behind.removeIf([](const Behind &b) { return !b.floating; });
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            // The student went back to it.
            if (QWidget *floating = ofWindow(watched)) release(floating, true);
            break;
        case QEvent::Resize:
            if (auto *w = qobject_cast<QWidget *>(watched); w && asked.contains(w) && shown(w))
                QTimer::singleShot(0, w, [this, w] {
                    if (asked.contains(w)) stepBehind(w);
                });
            break;
        case QEvent::Hide:
        case QEvent::WindowStateChange:
        case QEvent::Close:
            // Settled once the event has been handled.
            QTimer::singleShot(0, this, [this] { recheck(); });
            break;
        default:
            break;
        }
        return false;
    }

private:
    Keeper()
        : QObject(qApp) {
        connect(qApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow *now) {
            if (QWidget *floating = ofWindow(now)) release(floating, true);
        });
    }
};

} // namespace

bool isFloating(const QWidget *window) {
    if (!window || !window->isWindow() || window->windowType() != Qt::Tool) return false;
    const Qt::WindowFlags flags = window->windowFlags();
    if (!flags.testFlag(Qt::FramelessWindowHint) || flags.testFlag(Qt::WindowTransparentForInput))
        return false;
    // The tray pop-up closes when another window takes the keyboard.
    if (qobject_cast<const DropdownPanel *>(window)) return false;
    return flags.testFlag(Qt::WindowStaysOnTopHint) || Keeper::shared().find(window);
}

QList<QWidget *> onShow(const QWidget *except) {
    QList<QWidget *> out;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w != except && shown(w) && isFloating(w)) out << w;
    return out;
}

void makeRoom(QWidget *window) {
    if (window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) return;
    QList<QRect> others;
    for (const QWidget *w : onShow(window))
        others << w->frameGeometry();
    const QMargins frame = Placement::frameMargins(window);
    const QRect whole = window->geometry().marginsAdded(frame);
    const auto clear = [&](const QRect &r) {
        return std::none_of(others.cbegin(), others.cend(), [&](const QRect &o) { return o.intersects(r); });
    };
    if (clear(whole)) return;
    const QScreen *screen = Placement::screenOf(window);
    if (!screen) return;
    const QPoint at = Placement::apart(whole, screen->availableGeometry(), others);
    // No room: it stays where it was meant to be, and they step behind it.
    if (!clear(QRect(at, whole.size()))) return;
    window->setGeometry(QRect(at + QPoint(frame.left(), frame.top()), window->size()));
}

void stepBehind(QWidget *window) {
    Keeper::shared().watch(window);
    if (!shown(window)) return;
    const QRect whole = wholeFrame(window);
    for (QWidget *floating : onShow(window))
        if (floating->frameGeometry().intersects(whole)) Keeper::shared().add(floating, window);
}

void backOnTop(QWidget *window) {
    if (Keeper::shared().find(window)) Keeper::shared().release(window, true);
}

} // namespace ThemeKit::Floating
