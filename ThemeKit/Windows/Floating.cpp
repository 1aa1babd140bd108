#include "ThemeKit/Windows/Floating.h"

#include "Platform/X11.h"
#include "ThemeKit/Dropdown/DropdownPanel.h"
#include "ThemeKit/Windows/Placement.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>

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

// The floating windows the app places itself.
struct Placed {
    QPointer<QWidget> window;
    std::function<std::optional<Wanted>()> wanted;
    std::function<void(QPoint)> move;
    Standing standing = Standing::bySize;
};

QList<Placed> &placedByApp() {
    static QList<Placed> placed;
    placed.removeIf([](const Placed &p) { return !p.window; });
    return placed;
}

QWidget *placedWidget(const QWindow *handle) {
    for (const Placed &p : placedByApp())
        if (p.window && p.window->windowHandle() == handle) return p.window;
    return nullptr;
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
        // Hidden, it gets it again when it is shown (mapped()).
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
            if (watched == chosen) chosen = nullptr;
            [[fallthrough]];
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
        connect(qApp, &QGuiApplication::focusWindowChanged, this,
                [this](QWindow *now) { activated(now, false); });
        // A click in a window that has the keyboard already (it stayed there while the student
        // clicked a floating window) activates it all the same.
        qApp->installEventFilter(new PressWatcher(this));
    }

    void activated(QWindow *now, bool clicked) {
        if (!now) return;
        if (QWidget *placed = clicked ? placedWidget(now) : nullptr) {
            chosen = placed;
            placed->installEventFilter(this);
        }
        if (QWidget *floating = ofWindow(now)) {
            release(floating, true);
            return;
        }
        QWidget *window = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->windowHandle() == now) window = w;
        // The app's ordinary windows and dialogs; not its pop-ups, menus or floating windows, nor a
        // window that stays on top itself (the screen tool's settings over its panel).
        if (!window) return;
        // The window manager's own activations as it maps it, the app's request among them.
        if (window == standing && !clicked && !standingSettledAtFocus) return;
        if ((window->windowType() != Qt::Window && window->windowType() != Qt::Dialog) ||
            window->windowFlags().testFlag(Qt::WindowStaysOnTopHint))
            return;
        const QRect whole = wholeFrame(window);
        const QList<QWidget *> over = onShow(window);
        if (std::none_of(over.cbegin(), over.cend(),
                         [&](const QWidget *f) { return f->frameGeometry().intersects(whole); }))
            return;
        // Only while it still has the keyboard: a late activation must not lift it over a window
        // of another program the student went to since.
        if (!clicked && QGuiApplication::focusWindow() != now) return;
        stepBehind(window);
        // Dropped to the layer of the other windows, they may land above it: they go right under it,
        // which never lifts it over anything.
        if (!window->testAttribute(Qt::WA_WState_Created) || !Platform::X11::connection()) return;
        const quint32 id = quint32(window->winId());
        for (const Behind &b : std::as_const(behind))
            if (b.floating && b.windows.contains(window) && b.floating->testAttribute(Qt::WA_WState_Created))
                Platform::X11::askWindowManager(quint32(b.floating->winId()), "_NET_RESTACK_WINDOW", 2, id,
                                                1 /* below */);
    }

public:
    // The floating window the app places that the student clicked last: in front, whatever its size.
    QPointer<QWidget> chosen;

    // A window whose activations are the window manager's own as it maps it, until the window manager
    // has answered the app's request to activate it, or the student first clicks or types in the app.
    QPointer<QWidget> standing;
    // Whether the window manager had answered when it last gave `standing` the keyboard: told apart
    // in the order X reports them, as Qt may deliver the activation after it has read the answer.
    bool standingSettled = false;
    bool standingSettledAtFocus = false;

    void stand(QWidget *window) {
        standing = window;
        standingSettled = standingSettledAtFocus = false;
        if (!input) {
            input = new InputWatcher(this);
            qApp->installEventFilter(input);
        }
        if (!Platform::X11::connection()) return;
        if (!answer) answer = new AnswerWatcher(this);
        answer->follow(window);
    }

private:
    class PressWatcher : public QObject {
    public:
        explicit PressWatcher(Keeper *keeper)
            : QObject(keeper)
            , m_keeper(keeper) {}

    protected:
        bool eventFilter(QObject *watched, QEvent *event) override {
            if (event->type() == QEvent::MouseButtonPress && watched->isWindowType())
                m_keeper->activated(static_cast<QWindow *>(watched), true);
            return false;
        }

    private:
        Keeper *m_keeper;
    };

    class InputWatcher : public QObject {
    public:
        explicit InputWatcher(Keeper *keeper)
            : QObject(keeper)
            , m_keeper(keeper) {}

    protected:
        bool eventFilter(QObject *, QEvent *event) override {
            if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::KeyPress) {
                // Every activation from now on is the student's.
                m_keeper->standingSettled = m_keeper->standingSettledAtFocus = true;
                qApp->removeEventFilter(this);
                m_keeper->input = nullptr;
                deleteLater();
            }
            return false;
        }

    private:
        Keeper *m_keeper;
    };
    InputWatcher *input = nullptr;

    // Once `standing` is mapped (Qt has then sent its request to activate it), a request the window
    // manager answers on the window itself: removing a state the window doesn't have. It handles
    // requests in the order they come, so by its answer it has handled the activation too.
    class AnswerWatcher : public QObject, public QAbstractNativeEventFilter {
    public:
        explicit AnswerWatcher(Keeper *keeper)
            : QObject(keeper)
            , m_keeper(keeper)
            , m_state(Platform::X11::atom("_NET_WM_STATE")) {
            QCoreApplication::instance()->installNativeEventFilter(this);
        }
        ~AnswerWatcher() override {
            if (QCoreApplication::instance()) QCoreApplication::instance()->removeNativeEventFilter(this);
        }

        void follow(QWidget *window) {
            m_window = window;
            m_asked = false;
            if (m_handle) m_handle->removeEventFilter(this);
            m_handle = window->windowHandle();
            if (!m_handle) return;
            if (m_handle->isExposed())
                ask();
            else
                m_handle->installEventFilter(this);
        }

        bool nativeEventFilter(const QByteArray &type, void *message, qintptr *) override {
            if (!m_window || m_keeper->standing != m_window ||
                !m_window->testAttribute(Qt::WA_WState_Created))
                return false;
            const quint32 id = quint32(m_window->winId());
            if (Platform::X11::focusedIn(type, message) == id)
                m_keeper->standingSettledAtFocus = m_keeper->standingSettled;
            else if (m_asked && Platform::X11::isPropertyChange(type, message, id, m_state))
                m_keeper->standingSettled = true;
            return false;
        }

    protected:
        bool eventFilter(QObject *watched, QEvent *event) override {
            if (event->type() == QEvent::Expose && watched == m_handle && m_handle->isExposed()) {
                m_handle->removeEventFilter(this);
                ask();
            }
            return false;
        }

    private:
        void ask() {
            if (!m_window || !m_window->testAttribute(Qt::WA_WState_Created)) return;
            m_asked = true;
            Platform::X11::askWindowManager(quint32(m_window->winId()), "_NET_WM_STATE", 0 /* remove */,
                                            Platform::X11::atom("_NET_WM_STATE_DEMANDS_ATTENTION"));
        }

        Keeper *m_keeper;
        quint32 m_state;
        QPointer<QWidget> m_window;
        QPointer<QWindow> m_handle;
        bool m_asked = false;
    };
    AnswerWatcher *answer = nullptr;
};

qint64 areaOf(const QRect &r) {
    return qint64(r.width()) * r.height();
}

// Those on show (and `placing`) that the app still places, the smallest first, those that give way
// after all the others.
QList<std::pair<Placed, Wanted>> takingPart(const QWidget *placing) {
    QList<std::pair<Placed, Wanted>> out;
    for (const Placed &p : placedByApp()) {
        if (p.window != placing && !shown(p.window)) continue;
        if (const std::optional<Wanted> w = p.wanted()) out.append({p, *w});
    }
    std::stable_sort(out.begin(), out.end(), [](const auto &a, const auto &b) {
        if (a.first.standing != b.first.standing) return a.first.standing == Standing::bySize;
        return areaOf(a.second.frame) < areaOf(b.second.frame);
    });
    return out;
}

void layOut(QWidget *placing, bool onlyGivingWay);

// A window the app places that hides leaves its place to those that gave way to it (the class bar
// back in its corner once the card has gone), settled once the hide has been handled.
class HideWatcher : public QObject {
public:
    static HideWatcher &shared() {
        static QPointer<HideWatcher> watcher;
        if (!watcher) watcher = new HideWatcher;
        return *watcher;
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override {
        if (event->type() == QEvent::Hide && !m_pending) {
            m_pending = true;
            QTimer::singleShot(0, this, [this] {
                m_pending = false;
                layOut(nullptr, true);
            });
        }
        return false;
    }

private:
    HideWatcher()
        : QObject(qApp) {}
    bool m_pending = false;
};

// Whatever raises a larger floating window over a smaller one it overlaps (the window manager as it
// maps it or gives it the keyboard, late on a busy machine), the smaller goes in front again once the
// window manager has said so.
class StackWatcher : public QObject, public QAbstractNativeEventFilter {
public:
    static void install() {
        static QPointer<StackWatcher> watcher;
        if (watcher || !Platform::X11::connection()) return;
        watcher = new StackWatcher;
    }

    bool nativeEventFilter(const QByteArray &type, void *message, qintptr *) override {
        if (m_pending || !Platform::X11::isRootPropertyChange(type, message, m_stacking)) return false;
        m_pending = true;
        QTimer::singleShot(0, this, [this] {
            m_pending = false;
            restack();
        });
        return false;
    }

    ~StackWatcher() override {
        if (QCoreApplication::instance()) QCoreApplication::instance()->removeNativeEventFilter(this);
    }

private:
    StackWatcher()
        : QObject(qApp)
        , m_stacking(Platform::X11::atom("_NET_CLIENT_LIST_STACKING")) {
        Platform::X11::hearRootProperties();
        QCoreApplication::instance()->installNativeEventFilter(this);
    }

    quint32 m_stacking;
    bool m_pending = false;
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

void mapped(QWidget *window) {
    if (!isFloating(window) || Keeper::shared().find(window) ||
        !window->windowFlags().testFlag(Qt::WindowStaysOnTopHint))
        return;
    setOnTop(window, true);
}

void standInFront(QWidget *window) {
    Keeper::shared().stand(window);
}

bool activatedAsMapped(const QWidget *window) {
    const Keeper &keeper = Keeper::shared();
    return window != keeper.standing || !keeper.standingSettledAtFocus;
}

void placeByApp(QWidget *window, std::function<std::optional<Wanted>()> wanted,
                std::function<void(QPoint)> move, Standing standing) {
    QList<Placed> &placed = placedByApp();
    placed.removeIf([&](const Placed &p) { return p.window == window; });
    placed.append(Placed{window, std::move(wanted), std::move(move), standing});
    if (standing == Standing::bySize) window->installEventFilter(&HideWatcher::shared());
    StackWatcher::install();
}

namespace {

// `onlyGivingWay`: the others stay where they are (one of them has just gone).
void layOut(QWidget *placing, bool onlyGivingWay) {
    // Moving one may have another re-placed: the layout of this pass holds.
    static bool arranging = false;
    if (arranging) return;
    arranging = true;
    const QList<std::pair<Placed, Wanted>> parts = takingPart(placing);
    const auto givesWay = [&](qsizetype i) { return parts[i].first.standing == Standing::givesWay; };
    QList<QRect> fixed;
    for (const QWidget *w : onShow())
        if (std::none_of(parts.cbegin(), parts.cend(), [&](const auto &p) { return p.first.window == w; }))
            fixed << w->frameGeometry();
    // The smaller first, each clear of those before it; then each again clear of all the others, so a
    // smaller one that had no room beside a larger one gives way the least it can. One that gives way
    // is no obstacle to the others, and comes last.
    QList<QRect> at;
    for (const auto &[placed, wanted] : parts)
        at << (onlyGivingWay && placed.standing == Standing::bySize && placed.window
                   ? placed.window->frameGeometry()
                   : wanted.frame);
    for (int round = 0; round < 2; ++round)
        for (qsizetype i = 0; i < parts.size(); ++i) {
            if (onlyGivingWay && !givesWay(i)) continue;
            QList<QRect> others = fixed;
            for (qsizetype j = 0; j < parts.size(); ++j)
                if (j != i && (round > 0 || j < i) && (givesWay(i) || !givesWay(j))) others << at[j];
            at[i].moveTopLeft(Placement::apart(parts[i].second.frame, parts[i].second.area, others));
        }
    bool moved = false;
    for (qsizetype i = 0; i < parts.size(); ++i)
        if (QWidget *w = parts[i].first.window;
            w && (!onlyGivingWay || givesWay(i)) &&
            (w == placing || w->frameGeometry().topLeft() != at[i].topLeft())) {
            moved = moved || w->frameGeometry().topLeft() != at[i].topLeft();
            parts[i].first.move(at[i].topLeft());
        }
    arranging = false;
    // The stacking is read again only where it may have changed: a class bar placed at each of its
    // refreshes costs nothing while it stays put.
    const bool bySize = std::any_of(parts.cbegin(), parts.cend(), [&](const auto &p) {
        return p.first.window == placing && p.first.standing == Standing::bySize;
    });
    if (moved || bySize || !placing) restack();
}

} // namespace

void arrange(QWidget *placing) {
    layOut(placing, false);
}

void restack() {
    QList<std::pair<Placed, Wanted>> parts = takingPart(nullptr);
    // One that gives way stacks itself.
    parts.removeIf([](const auto &p) { return p.first.standing == Standing::givesWay; });
    Keeper &keeper = Keeper::shared();
    if (keeper.chosen && !shown(keeper.chosen)) keeper.chosen = nullptr;
    const bool x11 = Platform::X11::connection() != nullptr;
    const QList<quint32> stack =
        x11 ? Platform::X11::windowList(Platform::X11::root(), "_NET_CLIENT_LIST_STACKING")
            : QList<quint32>();
    const auto id = [](const QWidget *w) {
        return w->testAttribute(Qt::WA_WState_Created) ? quint32(w->winId()) : quint32(0);
    };
    // The order in which a raise was last asked. A window manager that keeps its order all the same
    // (for a moment, or for a window it has taken out of the layer on top) still reports the
    // stacking anew: asked again in that order only a while later, so the two never ask and answer
    // without end.
    static QList<quint32> askedAt;
    static QPointer<QTimer> later;
    if (!later) {
        later = new QTimer(qApp);
        later->setSingleShot(true);
        later->setInterval(250);
        QObject::connect(later, &QTimer::timeout, [] {
            askedAt.clear();
            restack();
        });
    }
    // Compared only when both hold windows: Qt compares two empty lists by memcmp of a null pointer.
    if (!askedAt.isEmpty() && stack != askedAt) askedAt.clear();
    // The larger ones first: each smaller one that overlaps one before it (and isn't under it by the
    // student's click) is raised above it.
    for (qsizetype i = parts.size() - 1; i >= 0; --i) {
        QWidget *w = parts[i].first.window;
        if (!w || keeper.find(w)) continue;
        for (qsizetype j = i + 1; j < parts.size(); ++j) {
            QWidget *larger = parts[j].first.window;
            if (!larger || larger == keeper.chosen || !larger->frameGeometry().intersects(w->frameGeometry()))
                continue;
            // Already in front, as the window manager says.
            const qsizetype mine = stack.indexOf(id(w)), theirs = stack.indexOf(id(larger));
            if (mine >= 0 && theirs >= 0 && mine > theirs) continue;
            if (!stack.isEmpty() && stack == askedAt) {
                if (!later->isActive()) later->start();
                break;
            }
            askedAt = stack;
            w->raise();
            // A window manager may leave an application's raise of a window without the keyboard
            // undone; a restack asked as a pager asks it is carried out.
            if (x11 && id(w)) Platform::X11::askWindowManager(id(w), "_NET_RESTACK_WINDOW", 2, 0, 0);
            break;
        }
    }
}

} // namespace ThemeKit::Floating
