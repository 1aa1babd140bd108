#include "CalendarKit/Screens/OverlayBar.h"

#include "CalendarKit/App/BellquillTool.h"
#include "CalendarKit/Engine/Clock.h"
#include "CalendarKit/Screens/OverlayView.h"
#include "CalendarKit/Store/CalendarStore.h"
#include "Platform/X11.h"
#include "ThemeKit/ContinuousCorners.h"
#include "ThemeKit/Dropdown/DropdownPanel.h"
#include "ThemeKit/Theme.h"
#include "ThemeKit/Windows/Floating.h"

#include <QApplication>
#include <QEnterEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainterPath>
#include <QRegion>
#include <QScreen>
#include <QSet>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>
#include <functional>
#include <optional>

#include <xcb/xcb.h>

namespace CalendarKit {

// Where the pointer is while it lies on one of the app's own windows (the bar lets it through to
// them): told once the window system's events of a turn have all been read, so that going from one
// of the app's windows to the next is no moment off them.
class OverlayPointer : public QObject {
public:
    explicit OverlayPointer(std::function<void()> moved)
        : m_moved(std::move(moved)) {
        m_settle.setSingleShot(true);
        m_settle.setInterval(0);
        connect(&m_settle, &QTimer::timeout, this, [this] { m_moved(); });
        if (QCoreApplication::instance()) QCoreApplication::instance()->installEventFilter(this);
    }
    std::optional<QPoint> at() const { return m_at; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (!watched->isWindowType()) return false;
        switch (event->type()) {
        case QEvent::Enter:
            m_at = static_cast<QEnterEvent *>(event)->globalPosition().toPoint();
            break;
        case QEvent::MouseMove:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
            m_at = static_cast<QMouseEvent *>(event)->globalPosition().toPoint();
            break;
        case QEvent::Leave:
            m_at.reset();
            break;
        default:
            return false;
        }
        m_settle.start();
        return false;
    }

private:
    std::function<void()> m_moved;
    std::optional<QPoint> m_at;
    QTimer m_settle;
};

namespace {

// EWMH: a desktop number of all ones puts the window on every workspace. Set before the window is
// mapped, as window managers read it then.
void stickToAllWorkspaces(QWidget *window) {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return;
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection()) return;
    xcb_connection_t *c = x11->connection();
    static const char name[] = "_NET_WM_DESKTOP";
    const xcb_intern_atom_cookie_t cookie = xcb_intern_atom(c, 0, sizeof name - 1, name);
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(c, cookie, nullptr);
    if (!reply) return;
    const quint32 all = 0xFFFFFFFF;
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, xcb_window_t(window->winId()), reply->atom,
                        XCB_ATOM_CARDINAL, 32, 1, &all);
    free(reply);
}

// Whether a compositing manager runs on the window's screen (it owns the _NET_WM_CM_Sn selection):
// only then do the card's translucent corners show what lies behind them.
bool compositing() {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return true;
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection()) return true;
    xcb_connection_t *c = x11->connection();
    // Qt opens one X screen; desktops with several X screens are long gone.
    static const char name[] = "_NET_WM_CM_S0";
    const xcb_intern_atom_cookie_t cookie = xcb_intern_atom(c, 0, sizeof name - 1, name);
    xcb_intern_atom_reply_t *atom = xcb_intern_atom_reply(c, cookie, nullptr);
    if (!atom) return false;
    xcb_get_selection_owner_reply_t *owner =
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, atom->atom), nullptr);
    const bool owned = owner && owner->owner != XCB_NONE;
    free(owner);
    free(atom);
    return owned;
}

// The app's pop-ups on show (a list's drop-down, menus, tool tips, the tray pop-up), as the windows
// the root stacks.
QSet<quint32> popups() {
    QSet<quint32> out;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (!w->isVisible() || !w->testAttribute(Qt::WA_WState_Created)) continue;
        const Qt::WindowType type = w->windowType();
        if (type == Qt::Popup || type == Qt::ToolTip || qobject_cast<ThemeKit::DropdownPanel *>(w))
            out.insert(Platform::X11::topLevel(quint32(w->winId())));
    }
    return out;
}

} // namespace

QRegion OverlayBar::cardShape(QSize windowSize) {
    const QPainterPath outline =
        ThemeKit::continuousRoundedRect(QRectF(QPointF(), windowSize), OverlayView::radius);
    return QRegion(outline.toFillPolygon().toPolygon());
}

OverlayBar::OverlayBar(CalendarStore &store)
    : m_pointer(std::make_unique<OverlayPointer>([this] { followPointer(); }))
    , m_store(store) {}

OverlayBar::~OverlayBar() {
    hide();
}

bool OverlayBar::shows(const Now &now) {
    if (const auto *before = now.as<Now::Before>()) return before->secondsLeft <= leadSeconds;
    return now.is<Now::During>() || now.is<Now::Between>();
}

QPoint OverlayBar::origin(OverlayCorner corner, const QRect &available, QSize windowSize) {
    const bool left = corner == OverlayCorner::topLeft || corner == OverlayCorner::bottomLeft;
    const bool top = corner == OverlayCorner::topLeft || corner == OverlayCorner::topRight;
    const int x =
        left ? available.x() + margin : available.x() + available.width() - windowSize.width() - margin;
    const int y =
        top ? available.y() + margin : available.y() + available.height() - windowSize.height() - margin;
    return {x, y};
}

void OverlayBar::update() {
    update(Clock::now());
}

void OverlayBar::update(const QDateTime &at) {
    const Settings &settings = m_store.data().settings;
    const auto engine = m_store.engine();
    if (!settings.overlay() || !BellquillTool::menuBarShown() || !engine || !shows(engine->now(at))) {
        hide();
        return;
    }
    if (!m_panel) {
        // Outside the window manager (no frame of its own that would take the clicks), with an
        // empty input shape, so every click goes to the window beneath.
        auto *panel = new QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                                               Qt::X11BypassWindowManagerHint | Qt::WindowDoesNotAcceptFocus |
                                               Qt::WindowTransparentForInput);
        panel->setAttribute(Qt::WA_TranslucentBackground);
        panel->setAttribute(Qt::WA_ShowWithoutActivating);
        panel->setAttribute(Qt::WA_TransparentForMouseEvents);
        panel->setFocusPolicy(Qt::NoFocus);
        panel->setWindowTitle(QStringLiteral("Bellquill class bar"));
        panel->setFixedSize(size);
        auto *layout = new QVBoxLayout(panel);
        layout->setContentsMargins(0, 0, 0, 0);
        auto *view = new OverlayView(m_store, panel);
        layout->addWidget(view);
        ThemeKit::hvnTheme(panel);
        panel->winId();
        stickToAllWorkspaces(panel);
        // Without a compositor the translucent corners would paint black: cut them off instead.
        if (!compositing()) panel->setMask(cardShape(panel->size()));
        m_panel = panel;
        m_view = view;
        // Its corner, unless the app's other floating windows hold it (the mail card in the same
        // corner): then as near it as it is clear of them, and back once they have gone.
        CalendarStore *store = &m_store;
        ThemeKit::Floating::placeByApp(
            panel,
            [store, panel]() -> std::optional<ThemeKit::Floating::Wanted> {
                const QScreen *screen = QGuiApplication::primaryScreen();
                if (!screen) return std::nullopt;
                const QRect available = screen->availableGeometry();
                return ThemeKit::Floating::Wanted{
                    QRect(origin(store->data().settings.overlayCorner(), available, panel->size()),
                          panel->size()),
                    available.marginsRemoved(QMargins(margin, margin, margin, margin))};
            },
            [panel](QPoint at) { panel->move(at); }, ThemeKit::Floating::Standing::givesWay);
    }
    m_view->refresh();
    bringUp();
}

bool OverlayBar::isAside() const {
    const std::optional<QPoint> at = m_pointer->at();
    return m_panel && at && m_panel->geometry().contains(*at);
}

void OverlayBar::followPointer() {
    if (!m_panel || isAside() == m_panel->isHidden()) return;
    bringUp();
}

void OverlayBar::bringUp() {
    if (isAside()) {
        m_panel->hide();
        return;
    }
    // Placed anew at each refresh: a change of corner or screen, or a floating window of the app that
    // came or went.
    ThemeKit::Floating::arrange(m_panel);
    m_panel->show();
    m_panel->raise();
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return;
    const QSet<quint32> above = popups();
    if (above.isEmpty()) return;
    // Right under the lowest of them: a list opened before the bar came up, or before this raise,
    // stays in front of it.
    for (const quint32 window : Platform::X11::children(Platform::X11::root())) {
        if (!above.contains(window)) continue;
        xcb_connection_t *c = Platform::X11::connection();
        const quint32 values[] = {window, XCB_STACK_MODE_BELOW};
        xcb_configure_window(c, xcb_window_t(m_panel->winId()),
                             XCB_CONFIG_WINDOW_SIBLING | XCB_CONFIG_WINDOW_STACK_MODE, values);
        xcb_flush(c);
        return;
    }
}

void OverlayBar::hide() {
    if (!m_panel) return;
    QWidget *panel = m_panel;
    m_panel = nullptr;
    m_view = nullptr;
    panel->hide();
    delete panel;
}

} // namespace CalendarKit
